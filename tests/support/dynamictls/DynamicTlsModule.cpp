// A module with thread-local storage of its own. Loaded at run time, it has no room in the
// static TLS: each thread's 16-byte block is allocated with malloc when the thread first
// asks for it.

extern "C" void **dynamicTlsSlot();

namespace {
thread_local void *slot[2];
}

extern "C" void **dynamicTlsSlot()
{
    return &slot[0];
}
