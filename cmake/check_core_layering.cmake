cmake_minimum_required(VERSION 3.25)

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

# Fails when the areas of app/ (its first-level folders) include each other
# in a cycle. A cycle means neither area can be understood, tested or moved
# without the other; the shared piece belongs in a third area (often core/).
set(areas "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative "${SOURCE_DIR}/app" "${source}")
  string(REGEX REPLACE "/.*" "" area "${relative}")
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([a-z_]+)/.*" "\\1" used "${line}")
    if(NOT used STREQUAL area AND IS_DIRECTORY "${SOURCE_DIR}/app/${used}")
      list(APPEND areas ${area})
      list(APPEND "uses_${area}" ${used})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES areas)
foreach(area IN LISTS areas)
  # Walk everything this area reaches; reaching itself again is a cycle.
  set(pending ${uses_${area}})
  set(reached "")
  while(pending)
    list(POP_FRONT pending next)
    if(next STREQUAL area)
      message(FATAL_ERROR "The areas of app/ include each other in a cycle through '${area}' "
                          "(it reaches: ${reached}). Move the shared code to an area both may use.")
    endif()
    if(NOT next IN_LIST reached)
      list(APPEND reached ${next})
      list(APPEND pending ${uses_${next}})
    endif()
  endwhile()
endforeach()
