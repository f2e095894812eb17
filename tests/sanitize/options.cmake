# Sanitizer flags of the sanitize and fuzz variants, and what their tests
# tell the sanitizer runtime, in one place.
#
# Every undefined-behaviour report fails the test. Pointer-overflow reports
# are made recoverable only so that ubsan.supp can name the one in a
# third-party header; halt_on_error still stops at any other.
set(TOLVA_SANITIZE_FLAGS
  -fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize-recover=pointer-overflow)
set(TOLVA_UBSAN_OPTIONS
  "print_stacktrace=1:halt_on_error=1:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitize/ubsan.supp")

# Unit tests and fuzz targets run with leak detection: the core owns
# everything it allocates. Widget tests run without it: GTK, fontconfig,
# Mesa and GLib's type system keep allocations for the life of the process
# on purpose and never free them, and suppressing those libraries by name
# would also hide our own leaks whose stacks pass through their callbacks.
# Use-after-free, overflows and undefined behaviour are still caught there.
set(TOLVA_ASAN_OPTIONS_UNIT "detect_leaks=1")
set(TOLVA_ASAN_OPTIONS_WIDGET "detect_leaks=0")

# Builds the options into a test program (sanitizer_defaults.cc). The
# options, with their source-tree path, are defined for that one small file
# (an object library per set of options), not for every file of the program:
# a path in the command line would keep ccache from reusing the program's
# other objects in another clone.
function(tolva_sanitizer_defaults target asan_options)
  string(MAKE_C_IDENTIFIER "tolva_sanitizer_defaults_${asan_options}" defaults)
  if(NOT TARGET ${defaults})
    add_library(${defaults} OBJECT ${CMAKE_SOURCE_DIR}/tests/sanitize/sanitizer_defaults.cc)
    target_compile_definitions(${defaults} PRIVATE
      TOLVA_ASAN_OPTIONS="${asan_options}" TOLVA_UBSAN_OPTIONS="${TOLVA_UBSAN_OPTIONS}")
  endif()
  target_link_libraries(${target} PRIVATE ${defaults})
endfunction()
