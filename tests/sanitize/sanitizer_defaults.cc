// Built into the sanitize and fuzz variants' test programs: the sanitizer
// runtime reads these before main(), so a test program run by hand reports
// the same way as under ctest. The options and why they are set are in
// tests/sanitize/options.cmake.

extern "C" const char* __asan_default_options() { return TOLVA_ASAN_OPTIONS; }

extern "C" const char* __ubsan_default_options() { return TOLVA_UBSAN_OPTIONS; }
