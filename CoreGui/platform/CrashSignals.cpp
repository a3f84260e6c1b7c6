#include "platform/CrashSignals.h"

#include <boost/stacktrace.hpp>
#include <boost/stacktrace/safe_dump_to.hpp>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace CrashSignals {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kSignalCount = std::size(kFatalSignals);
// The report runs on this stack, and so does the helper copy that resolves symbol names,
// which needs more than a few pages.
constexpr std::size_t kAltStackBytes = 1024 * 1024;
// Frames of the signal delivery and of this file sit above the faulting frame.
constexpr std::size_t kOwnFramesSearched = 64;
// The most frames anyone asks for below the faulting one.
constexpr std::size_t kMaxCapturedFrames = 64;
// How often the end of a helper process is looked for once its answer is complete.
constexpr long kHelperPollNs = 5 * 1000 * 1000;
// The exit code when the handler itself fails, the same a finished report uses.
constexpr int kFailedHandlerExitCode = 1;

// The code between the signal and the end of the process. Under AddressSanitizer a call to a
// function that never returns first asks the run-time to tidy the stack, which reads the
// thread's stack bounds through the C library and allocates: not here.
#if defined(__SANITIZE_ADDRESS__)
#define KF_CRASH_PATH __attribute__((no_sanitize("address")))
#else
#define KF_CRASH_PATH
#endif

struct sigaction g_previous[kSignalCount];
std::atomic<CrashHandlerFn> g_handler{nullptr};
std::terminate_handler g_previousTerminate = nullptr;
std::atomic<long> g_reportingThread{0};
char *g_altStack = nullptr;
bool g_installed = false;
volatile sig_atomic_t g_backstopExitCode = kFailedHandlerExitCode;

long currentThreadId()
{
    return long(::syscall(SYS_gettid));
}

KF_CRASH_PATH [[noreturn]] void report(const Crash &crash)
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

std::int64_t monotonicMs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

KF_CRASH_PATH void onBackstop(int)
{
    writeStderr("Kerfora: the crash report did not finish in time.\n");
    ::_exit(g_backstopExitCode);
}

KF_CRASH_PATH void onFatalSignal(int signal, siginfo_t *, void *context)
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
    // Load the unwinder and the symbol tables now, while the process is healthy.
    std::uintptr_t address = 0;
    bool exact = false;
    if (captureAddresses(0, &address, 1, &exact) == 1)
        resolveFrames(&address, 1, exact);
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

std::size_t captureAddresses(std::uintptr_t programCounter, std::uintptr_t *out, std::size_t maxFrames,
                             bool *exactFirst)
{
    // The walk itself: the unwinder's frame lookup neither allocates nor locks once loaded.
    void *raw[kOwnFramesSearched + kMaxCapturedFrames + 1];
    const std::size_t stored = boost::stacktrace::safe_dump_to(0, raw, sizeof raw);
    std::size_t count = 0;
    while (count < stored && raw[count])
        ++count;
    std::size_t start = 0;
    *exactFirst = false;
    for (std::size_t i = 0; programCounter != 0 && i < count; ++i) {
        if (std::uintptr_t(raw[i]) == programCounter) {
            start = i;
            *exactFirst = true;
            break;
        }
    }
    std::size_t n = 0;
    for (std::size_t i = start; i < count && n < maxFrames; ++i)
        out[n++] = std::uintptr_t(raw[i]);
    return n;
}

std::vector<StackFrame> resolveFrames(const std::uintptr_t *addresses, std::size_t count, bool exactFirst)
{
    std::vector<StackFrame> frames;
    frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        StackFrame frame;
        frame.programCounter = addresses[i];
        if (frame.programCounter != 0) {
            // A return address points past its call, which may already be the next line
            // or, after a call that never returns, the next function.
            const bool exact = exactFirst && i == 0;
            const boost::stacktrace::frame lookup(
                reinterpret_cast<const void *>(exact ? frame.programCounter : frame.programCounter - 1));
            frame.name = lookup.name();
            frame.line = int(lookup.source_line());
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

KF_CRASH_PATH bool runInHelper(HelperWork work, void *context, char *out, std::size_t capacity, std::size_t *received,
                 int timeoutMs)
{
    *received = 0;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Not fork(): its handlers take the allocator's lock, which the crashed thread may hold.
    const long pid = ::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        struct sigaction plain = {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        for (int signal : kFatalSignals)
            ::sigaction(signal, &plain, nullptr);
        ::sigaction(SIGALRM, &plain, nullptr);
        // The copy may inherit a held lock or a damaged heap: it gets a deadline of its own.
        ::alarm(unsigned(timeoutMs / 1000 + 1));
        ::_exit(work(fds[1], context) ? 0 : 1);
    }
    ::close(fds[1]);

    const std::int64_t deadline = monotonicMs() + timeoutMs;
    bool ended = false;
    char discard[256];
    for (;;) {
        const std::int64_t left = deadline - monotonicMs();
        if (left <= 0)
            break;
        pollfd p = {fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        // Past the capacity the answer is read and dropped, so the child never blocks on a
        // full pipe.
        char *into = *received < capacity ? out + *received : discard;
        const std::size_t room = *received < capacity ? capacity - *received : sizeof discard;
        const ssize_t n = ::read(fds[0], into, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ended = n == 0;
            break;
        }
        if (into != discard)
            *received += std::size_t(n);
    }
    ::close(fds[0]);

    int status = 0;
    long waited = 0;
    while (ended && (waited = ::waitpid(pid_t(pid), &status, WNOHANG)) == 0 && monotonicMs() < deadline) {
        const timespec pause = {0, kHelperPollNs};
        ::nanosleep(&pause, nullptr);
    }
    if (waited != pid_t(pid)) {
        ::kill(pid_t(pid), SIGKILL);
        while (::waitpid(pid_t(pid), &status, 0) < 0 && errno == EINTR) {
        }
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void armBackstop(unsigned seconds, int exitCode)
{
    g_backstopExitCode = exitCode;
    struct sigaction action = {};
    action.sa_handler = &onBackstop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(seconds);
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
