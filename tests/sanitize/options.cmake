# What the sanitize variant's tests tell the sanitizer runtime, in one place.
#
# Unit tests run with leak detection: the core owns everything it allocates.
# Widget tests run without it: GTK, fontconfig, Mesa and GLib's type system
# keep allocations for the life of the process on purpose and never free
# them, and suppressing those libraries by name would also hide our own
# leaks whose stacks pass through their callbacks. Use-after-free, overflows
# and undefined behaviour are still caught there.
set(common_asan "abort_on_error=0:detect_stack_use_after_return=0:strict_init_order=1")
set(TOLVA_ASAN_OPTIONS_UNIT "${common_asan}:detect_leaks=1")
set(TOLVA_ASAN_OPTIONS_WIDGET "${common_asan}:detect_leaks=0")
set(TOLVA_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1")
