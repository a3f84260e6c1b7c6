#pragma once
// Notification of a fatal fault in this process (bad memory access, illegal instruction,
// arithmetic fault, abort) and of an exception nobody caught, with the faulting thread's
// stack as text frames and plain file writes that still work in a crashed process.
// One handler for the whole process; it runs on the faulting thread, on a stack of its own
// for the thread that installed it, so a stack overflow can still be reported.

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

// Installs `handler` for every fatal fault and for uncaught exceptions. Also resolves one
// stack once, so that the first crash does not have to load the symbol tables.
bool install(CrashHandlerFn handler);
// Restores the previous dispositions.
void uninstall();

struct StackFrame
{
    std::uintptr_t programCounter = 0;
    std::string name; // empty when no symbol covers the address
    int line = 0;     // 0 when unknown
};

// The stack of the calling thread, beginning with the frame that holds `programCounter` when
// it is found there (the frames of the crash machinery itself are left out), at most
// `maxFrames` frames. Allocates: call only from the handler, never from a signal that
// interrupted arbitrary code of another kind.
std::vector<StackFrame> captureStack(std::uintptr_t programCounter, std::size_t maxFrames);

// Plain descriptor-level I/O for the handler: no buffering, no locks, no allocation.
int createFile(const char *path); // created or truncated; -1 on failure
bool writeAll(int fd, const char *data, std::size_t size);
bool closeFile(int fd);
void writeStderr(const char *text);

} // namespace CrashSignals
