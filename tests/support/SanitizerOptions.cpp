// Sanitizer settings for every test binary, however it is started (CTest, by hand, a
// death-test child): any report ends the test with a failure. The run-time looks these up
// by name, so the build links this file into each test as an object of its own.

// intercept_tls_get_addr=0: GCC 12's run-time takes a dynamically allocated thread-local block
// that starts 16 bytes into a page for one of glibc 2.19's, reads the allocator's chunk header
// in front of it as that block's bounds, and the leak check at exit then crashes scanning them
// ("Tracer caught signal 11"). glibc has allocated these blocks with malloc since 2.25, so the
// check reaches them through the thread's vector of blocks without the interceptor.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside system libraries that Qt loads (fonts, D-Bus, GLib); none are ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n";
}
