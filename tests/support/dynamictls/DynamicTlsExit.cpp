// Ends after leaving the leak check at exit what made it crash in the camera preview test: the
// thread-local block of a module loaded at run time starting 16 bytes into a page, which the
// GCC 12 run-time mistakes for an old glibc's block header. Blocks referenced only from that
// storage (this thread's and a live second thread's) must not count as leaks. With "lost" it
// also drops a block, which the check must still find.
//
//   DynamicTlsExit held|lost <module>

#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using SlotFunction = void **(*)();

SlotFunction slotOf = nullptr;
std::atomic<bool> secondThreadSet{false};
// The chunks walked past stay allocated, reachable from here.
std::vector<void *> *walked = nullptr;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "held") != 0 && std::strcmp(argv[1], "lost") != 0)) {
        std::fprintf(stderr, "usage: DynamicTlsExit held|lost <module>\n");
        return 2;
    }
    void *module = dlopen(argv[2], RTLD_NOW);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    slotOf = reinterpret_cast<SlotFunction>(dlsym(module, "dynamicTlsSlot"));
    if (!slotOf) {
        std::fprintf(stderr, "the module has no dynamicTlsSlot\n");
        return 2;
    }

    // The sanitizer's allocator hands this thread its 32-byte chunks (16 bytes asked, with the
    // chunk header) one after the other; stop where the next one begins a page, so the
    // module's block, allocated at its first use below, starts 16 bytes into it.
    walked = new std::vector<void *>;
    walked->reserve(4096);
    for (int i = 0; i < 4096; ++i) {
        void *chunk = std::malloc(16);
        walked->push_back(chunk);
        if ((reinterpret_cast<std::uintptr_t>(chunk) + 32) % 4096 == 16)
            break;
    }
    void **mine = slotOf();
    std::printf("thread-local block at page offset %zu\n",
                static_cast<size_t>(reinterpret_cast<std::uintptr_t>(mine) % 4096));
    *mine = std::malloc(100);

    std::thread([] {
        *slotOf() = std::malloc(200);
        secondThreadSet = true;
        for (;;)
            pause();
    }).detach();
    while (!secondThreadSet)
        sched_yield();

    if (std::strcmp(argv[1], "lost") == 0) {
        void *volatile lost = std::malloc(300);
        lost = nullptr;
        (void)lost;
    }
    std::fflush(stdout);
    return 0;
}
