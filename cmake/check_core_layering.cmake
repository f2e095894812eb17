# Fails when a core source (app/**, outside gtk/ folders) includes a toolkit
# or web engine header. Include paths already keep those headers out of
# reach; this makes the reason explicit in the build log.
file(GLOB_RECURSE sources "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cc")
foreach(source IN LISTS sources)
  if(source MATCHES "/gtk/")
    continue()
  endif()
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](gtk|gtkmm|gdk|gdkmm|webkit|gio|giomm)[-/.]")
  if(lines)
    message(FATAL_ERROR "Core file ${source} includes a GTK/GIO/WebKit header: ${lines}")
  endif()
endforeach()
