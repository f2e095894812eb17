# Compiler flags of each build variant (TOLVA_VARIANT in CMakeLists.txt).

if(TOLVA_VARIANT STREQUAL "")
  option(TOLVA_BUILD_BENCHMARKS "Build the benchmarks (bench/)" ON)
  # Parallel workers per end-to-end test file; each test has its own bus,
  # home and loopback server, so they do not share state.
  set(TOLVA_E2E_WORKERS 2 CACHE STRING "pytest-xdist workers per end-to-end test file")
elseif(TOLVA_VARIANT STREQUAL "sanitize")
  set(TOLVA_BUILD_BENCHMARKS OFF)
  include(${CMAKE_SOURCE_DIR}/tests/sanitize/options.cmake)
  set(sanitizers ${TOLVA_SANITIZE_FLAGS})
  # -Og and line tables only: a readable stack in every report, at about
  # 40% of the release flags' build time (-O1 took 60%; the tests run a few
  # seconds longer, which is far less than the build time saved).
  add_compile_options(${sanitizers} -fno-omit-frame-pointer -Og -g1)
  # The instrumentation misleads g++ 12's flow analysis into "may be used
  # uninitialized" inside libstdc++'s own headers (std::regex, std::function);
  # the main build keeps that warning an error for our code.
  add_compile_options(-Wno-maybe-uninitialized)
  add_link_options(${sanitizers})
elseif(TOLVA_VARIANT STREQUAL "fuzz")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz variant needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(TOLVA_BUILD_BENCHMARKS OFF)
  # clang 14 cannot emit the prologue of -fsanitize=function for the split
  # parts of a coroutine ("Cannot represent a difference across sections"),
  # so that one undefined-behaviour check is left out; the others stay.
  include(${CMAKE_SOURCE_DIR}/tests/sanitize/options.cmake)
  set(sanitizers ${TOLVA_SANITIZE_FLAGS} -fno-sanitize=function)
  add_compile_options(-fsanitize=fuzzer-no-link ${sanitizers} -fno-omit-frame-pointer)
  # RapidJSON's member iterators declare comparisons that C++20 may also
  # use reversed; clang warns at every loop over an object's members.
  add_compile_options(-Wno-ambiguous-reversed-operator)
  add_link_options(${sanitizers})
else()
  message(FATAL_ERROR "Unknown TOLVA_VARIANT \"${TOLVA_VARIANT}\": use empty, sanitize or fuzz")
endif()
