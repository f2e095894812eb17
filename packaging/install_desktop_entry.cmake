# Runs at install time (see packaging.cmake): writes the desktop entry with
# the installed program's path, installs it, and refreshes the desktop
# database so that the tolva: scheme handler is registered at once.

# cmake_install.cmake sets no policies; the new variable syntax keeps
# "@TOLVA_EXEC@" from being read as a variable reference.
cmake_policy(VERSION 3.25)

function(tolva_install_path relative out)
  if(IS_ABSOLUTE "${relative}")
    set(${out} "${relative}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

# Quotes a path for an Exec line: reserved characters need double quotes, and
# inside them \ " ` $ take a backslash, which the string escaping of desktop
# files then doubles. A literal % is always written %%.
function(tolva_exec_quote path out)
  set(quoted "${path}")
  if(quoted MATCHES "[^A-Za-z0-9_./+-]")
    string(REPLACE "\\" "\\\\\\\\" quoted "${quoted}")
    string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
    string(REPLACE "`" "\\\\`" quoted "${quoted}")
    string(REPLACE "$" "\\\\$" quoted "${quoted}")
    set(quoted "\"${quoted}\"")
  endif()
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

tolva_install_path("${TOLVA_BINDIR}" tolva_bindir)
tolva_install_path("${TOLVA_DATADIR}" tolva_datadir)
tolva_exec_quote("${tolva_bindir}/tolva" TOLVA_EXEC)

file(READ "${TOLVA_DESKTOP_TEMPLATE}" tolva_desktop_text)
string(REPLACE "@TOLVA_EXEC@" "${TOLVA_EXEC}" tolva_desktop_text "${tolva_desktop_text}")
file(WRITE "${TOLVA_STAGING_DIR}/${TOLVA_APP_ID}.desktop" "${tolva_desktop_text}")
file(INSTALL DESTINATION "${tolva_datadir}/applications" TYPE FILE
     FILES "${TOLVA_STAGING_DIR}/${TOLVA_APP_ID}.desktop")

# A staged install (DESTDIR, which CPack uses too) is not the live system:
# its caches would be shipped or thrown away, and a package relies on the
# dpkg triggers instead.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

set(tolva_applications_dir "${tolva_datadir}/applications")
find_program(TOLVA_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(TOLVA_UPDATE_DESKTOP_DATABASE AND IS_DIRECTORY "${tolva_applications_dir}")
  message(STATUS "Refreshing the desktop database: ${tolva_applications_dir}")
  execute_process(COMMAND "${TOLVA_UPDATE_DESKTOP_DATABASE}" -q "${tolva_applications_dir}"
                  RESULT_VARIABLE tolva_result)
  if(NOT tolva_result EQUAL 0)
    message(WARNING "update-desktop-database failed (${tolva_result}); tolva: links may not open until it runs.")
  endif()
elseif(NOT TOLVA_UPDATE_DESKTOP_DATABASE)
  message(STATUS "update-desktop-database not found (package desktop-file-utils); tolva: links are registered at next login")
endif()

# GTK trusts an existing icon cache over the folder, so a stale one would hide
# the new icon. Where there is no cache, the folder is read directly.
set(tolva_hicolor_dir "${tolva_datadir}/icons/hicolor")
if(EXISTS "${tolva_hicolor_dir}/icon-theme.cache")
  find_program(TOLVA_UPDATE_ICON_CACHE NAMES gtk4-update-icon-cache gtk-update-icon-cache)
  if(TOLVA_UPDATE_ICON_CACHE)
    execute_process(COMMAND "${TOLVA_UPDATE_ICON_CACHE}" -q -t -f "${tolva_hicolor_dir}")
  endif()
endif()
