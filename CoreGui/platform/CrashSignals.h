#pragma once
// Notification of a fatal fault in this process (bad memory access, illegal instruction,
// arithmetic fault, abort) and of an exception nobody caught, with the faulting thread's
// return addresses and plain file writes that still work in a crashed process.
// One handler for the whole process; it runs on the faulting thread, on a stack of its own
// for the thread that installed it, so a stack overflow can still be reported.
//
// A fault may come from inside the allocator (heap damage that malloc itself detected) while
// it holds its lock, so everything the handler calls here neither allocates nor locks. Work
// that needs the allocator (symbol names, reading program state) runs in a helper process.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CrashSignals {

enum class CrashKind {
    Fault,             // the processor or the run-time stopped the program
    SoftwareException, // an exception was thrown and nothing caught it
};

struct Crash
{
    CrashKind kind = CrashKind::Fault;
    int signal = 0;                        // 0 for SoftwareException
    std::uintptr_t programCounter = 0;     // where the fault happened; 0 when unknown
    const void *platformContext = nullptr; // the signal's machine context
};

// Returns the process exit code; the process ends with it right after the handler returns.
using CrashHandlerFn = int (*)(const Crash &crash);

// Installs `handler` for every fatal fault and for uncaught exceptions. Also walks and
// resolves one stack, so that the unwinder and the symbol tables are loaded while the
// process is healthy.
bool install(CrashHandlerFn handler);
// Restores the previous dispositions.
void uninstall();

// The return addresses of the calling thread, beginning with the frame that holds
// `programCounter` when it is found there (the frames of the crash machinery itself are left
// out), at most `maxFrames`. `exactFirst` tells whether the first address is the faulting
// instruction itself rather than a return address. Neither allocates nor locks.
std::size_t captureAddresses(std::uintptr_t programCounter, std::uintptr_t *out, std::size_t maxFrames,
                             bool *exactFirst);

struct StackFrame
{
    std::uintptr_t programCounter = 0;
    std::string name; // empty when no symbol covers the address
    int line = 0;     // 0 when unknown
};

// Names and lines of captured addresses. Allocates: call it in a helper process (see
// runInHelper), never in the crashed one.
std::vector<StackFrame> resolveFrames(const std::uintptr_t *addresses, std::size_t count, bool exactFirst);

// Runs `work` in a child process that is a copy of this one, made without the fork handlers
// (they would take the allocator's lock), with the default action for every fatal signal.
// The child writes its answer to `fd`; whatever it wrote in `timeoutMs` is copied to `out`
// (at most `capacity` bytes). A child still running then is killed. Returns true when the
// child finished on its own and `work` returned true; `*received` is the number of bytes
// copied. Neither allocates nor locks in the calling process.
using HelperWork = bool (*)(int fd, void *context);
bool runInHelper(HelperWork work, void *context, char *out, std::size_t capacity, std::size_t *received,
                 int timeoutMs);

// Ends the process with `exitCode` if it is still alive after `seconds` (0 disarms).
void armBackstop(unsigned seconds, int exitCode);

// Plain descriptor-level I/O for the handler: no buffering, no locks, no allocation.
int createFile(const char *path); // created or truncated; -1 on failure
bool writeAll(int fd, const char *data, std::size_t size);
bool closeFile(int fd);
void writeStderr(const char *text);

} // namespace CrashSignals
