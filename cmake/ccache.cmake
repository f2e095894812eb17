# Compiles through ccache when it is installed and no other launcher was
# given, so that a second build of the same sources (another clone, another
# variant folder, a build after a branch switch) reuses the objects of the
# first. The cache lives in the user's cache folder (~/.cache/ccache).
#
# Objects only match across folders when nothing in their command lines or
# debug information names the folder: base_dir makes ccache rewrite the
# absolute paths under the source tree to relative ones, and the debug
# information's paths are mapped the same way (ccache then leaves the
# working folder out of the hash). Precompiled headers need the sloppiness
# that the ccache manual asks for them.
option(TOLVA_CCACHE "Compile through ccache when it is installed" ON)
if(TOLVA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TOLVA_CCACHE_PROGRAM ccache)
  if(TOLVA_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
      /usr/bin/env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TOLVA_CCACHE_PROGRAM})
    add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)
  endif()
endif()
