#include "platform/CrashSignals.h"

#include <boost/stacktrace.hpp>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iterator>

#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace CrashSignals {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kSignalCount = std::size(kFatalSignals);
// Symbol lookup and name demangling run on this stack; they need more than a few pages.
constexpr std::size_t kAltStackBytes = 1024 * 1024;
// Frames of the signal delivery and of this file sit above the faulting frame.
constexpr std::size_t kOwnFramesSearched = 64;
// The exit code when the handler itself fails, the same a finished report uses.
constexpr int kFailedHandlerExitCode = 1;

struct sigaction g_previous[kSignalCount];
std::atomic<CrashHandlerFn> g_handler{nullptr};
std::terminate_handler g_previousTerminate = nullptr;
std::atomic<long> g_reportingThread{0};
char *g_altStack = nullptr;
bool g_installed = false;

long currentThreadId()
{
    return long(::syscall(SYS_gettid));
}

[[noreturn]] void report(const Crash &crash)
{
    const long self = currentThreadId();
    long expected = 0;
    if (!g_reportingThread.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            // The report itself crashed; whatever it had written stays, nothing more is tried.
            writeStderr("Kerfora: the crash report failed part way; no further report is made.\n");
            ::_exit(kFailedHandlerExitCode);
        }
        // Another thread is reporting and will end the process.
        for (;;)
            ::pause();
    }
    const CrashHandlerFn handler = g_handler.load();
    ::_exit(handler ? handler(crash) : kFailedHandlerExitCode);
}

std::uintptr_t programCounterOf(const void *context)
{
    const auto *uc = static_cast<const ucontext_t *>(context);
    if (!uc)
        return 0;
#if defined(__x86_64__)
    return std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return std::uintptr_t(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

void onFatalSignal(int signal, siginfo_t *, void *context)
{
    Crash crash;
    crash.kind = CrashKind::Fault;
    crash.signal = signal;
    crash.programCounter = programCounterOf(context);
    crash.platformContext = context;
    report(crash);
}

[[noreturn]] void onTerminate()
{
    Crash crash;
    crash.kind = CrashKind::SoftwareException;
    report(crash);
}

bool installAltStack()
{
    if (!g_altStack)
        g_altStack = new char[kAltStackBytes];
    stack_t stack = {};
    stack.ss_sp = g_altStack;
    stack.ss_size = kAltStackBytes;
    return ::sigaltstack(&stack, nullptr) == 0;
}

} // namespace

bool install(CrashHandlerFn handler)
{
    g_handler = handler;
    if (g_installed)
        return true;
    bool ok = installAltStack();
    struct sigaction action = {};
    action.sa_sigaction = &onFatalSignal;
    // SA_NODEFER: a fault inside the report re-enters and ends the process plainly instead
    // of being killed by the kernel without a word.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ok = ::sigaction(kFatalSignals[i], &action, &g_previous[i]) == 0 && ok;
    g_previousTerminate = std::set_terminate(&onTerminate);
    g_installed = true;
    // Load the symbol tables now, while the process is healthy.
    captureStack(0, 1);
    return ok;
}

void uninstall()
{
    if (!g_installed)
        return;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_handler = nullptr;
    g_installed = false;
}

std::vector<StackFrame> captureStack(std::uintptr_t programCounter, std::size_t maxFrames)
{
    std::vector<StackFrame> frames;
    const boost::stacktrace::stacktrace trace(0, kOwnFramesSearched + maxFrames);
    const auto &raw = trace.as_vector();
    std::size_t start = 0;
    bool exactFirst = false;
    for (std::size_t i = 0; programCounter != 0 && i < raw.size(); ++i) {
        if (std::uintptr_t(raw[i].address()) == programCounter) {
            start = i;
            exactFirst = true;
            break;
        }
    }
    for (std::size_t i = start; i < raw.size() && frames.size() < maxFrames; ++i) {
        StackFrame frame;
        frame.programCounter = std::uintptr_t(raw[i].address());
        if (frame.programCounter != 0) {
            // A return address points past its call, which may already be the next line
            // or, after a call that never returns, the next function.
            const bool exact = exactFirst && i == start;
            const boost::stacktrace::frame lookup(
                reinterpret_cast<const void *>(exact ? frame.programCounter : frame.programCounter - 1));
            frame.name = lookup.name();
            frame.line = int(lookup.source_line());
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

int createFile(const char *path)
{
    int fd;
    do
        fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool closeFile(int fd)
{
    return ::close(fd) == 0;
}

void writeStderr(const char *text)
{
    writeAll(STDERR_FILENO, text, std::strlen(text));
}

} // namespace CrashSignals
