# Desktop integration and the Debian package.
#
# Included at the end of the top-level CMakeLists.txt, after the program's own
# install rules, so that the desktop database is refreshed only once the
# desktop entry, icon and metainfo are in place.

set(TOLVA_APP_ID com.corvane.Tolva)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${TOLVA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(TOLVA_APP_ICON ${CMAKE_SOURCE_DIR}/assets/${TOLVA_APP_ID}.svg)
if(EXISTS ${TOLVA_APP_ICON})
  install(FILES ${TOLVA_APP_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
else()
  message(WARNING "No application icon at ${TOLVA_APP_ICON}; the desktop entry will show a generic icon.")
endif()

# The desktop entry's Exec line needs the program's final path, which is known
# only at install time: "cmake --install --prefix ~/.local" and CPack (which
# installs to /usr under DESTDIR) both choose it then. A full path keeps the
# tolva: handler working for a user install whose ~/.local/bin is not yet on
# the session's PATH.
install(CODE "
  set(TOLVA_APP_ID \"${TOLVA_APP_ID}\")
  set(TOLVA_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/${TOLVA_APP_ID}.desktop.in\")
  set(TOLVA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(TOLVA_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(TOLVA_STAGING_DIR \"${CMAKE_CURRENT_BINARY_DIR}/packaging\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_desktop_entry.cmake\")
")

if(TOLVA_BUILD_TESTS)
  add_test(NAME packaging.desktop_files COMMAND ${CMAKE_SOURCE_DIR}/scripts/validate-desktop-files.sh)
  set_tests_properties(packaging.desktop_files PROPERTIES LABELS packaging)
endif()

# Debian package: tolva_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_CONTACT "Corvane <desktop@tolva.ai>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tolva AI desktop client")
# Control-file lines stay under 80 columns; CPack indents each one.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tolva AI keeps your specs in one window with tabs and connects the Tolva"
  "service to your AI coding agents (Claude Code, Claude Desktop). It opens"
  "tolva:// links, shows desktop notifications and an unread count on the"
  "launcher, and follows the page's light or dark theme.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tolva.ai")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Library dependencies come from dpkg-shlibdeps. The SVG icon needs the SVG
# pixbuf loader, which nothing links against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "librsvg2-common, hicolor-icon-theme")
# The desktop database and icon cache are refreshed by the dpkg triggers of
# desktop-file-utils and hicolor-icon-theme, so the package needs no scripts.
include(CPack)
