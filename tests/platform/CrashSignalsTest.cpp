// Real crashes in a forked child: the child installs the crash handler, faults, and must
// leave a crash log behind and end with exit code 1.
#include "core/CrashHandler.h"
#include "core/Version.h"
#include "platform/CrashSignals.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

#include <sched.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC ships the sanitizer run-time without its interface headers.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void *, std::size_t),
                                                         void (*onFree)(const volatile void *));
// The C library's own allocator, which AddressSanitizer leaves in place beside its own.
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void __libc_free(void *block);
#endif

namespace {

// Not null, so the sanitizers leave the access to the processor.
int *volatile g_badAddress = reinterpret_cast<int *>(0x10);
volatile int g_depthLimit = 40;
volatile bool g_forever = true;

// The tests read these helpers' names back from the stack, so each stays a frame of its own
// in an optimised build too: not inlined, not cloned, and not rewritten after what its callers
// do with its result (GCC drops a result nobody uses, and `return f() + 1` becomes a jump to f).
#if defined(__clang__)
#define OWN_FRAME [[gnu::noinline]]
#else
#define OWN_FRAME [[gnu::noipa]]
#endif

// Put after a helper's last call: the call then returns into the helper instead of becoming a
// jump to the callee (a tail call, or a recursion folded into a loop), so the helper's frame
// is still on the stack when the callee crashes.
inline void keepFrame()
{
    asm volatile("" ::: "memory");
}

OWN_FRAME int crashLevel3()
{
    *g_badAddress = 7;
    return *g_badAddress;
}

OWN_FRAME int crashLevel2()
{
    const int result = crashLevel3() + 1;
    keepFrame();
    return result;
}

OWN_FRAME int crashLevel1()
{
    const int result = crashLevel2() + 1;
    keepFrame();
    return result;
}

OWN_FRAME int abortLevel1()
{
    std::abort();
}

OWN_FRAME int recurseThenCrash(int depth)
{
    const int result = depth >= g_depthLimit ? crashLevel3() : recurseThenCrash(depth + 1) + 1;
    keepFrame();
    return result;
}

OWN_FRAME int overflowStack(int depth)
{
    volatile char pad[512];
    pad[0] = char(depth);
    if (!g_forever)
        return pad[0];
    const int result = overflowStack(depth + 1) + pad[0];
    keepFrame();
    return result;
}

[[noreturn]] OWN_FRAME void throwNobodyCatches()
{
    throw std::runtime_error("nobody catches this");
}

void throwThroughNoexcept() noexcept
{
    throwNobodyCatches();
}

// Heap damage that the C library's allocator detects inside free(), which then aborts.
OWN_FRAME void freeTwice()
{
#if defined(__SANITIZE_ADDRESS__)
    void *volatile block = __libc_malloc(64);
    __libc_free(block);
    __libc_free(block);
#else
    void *volatile block = std::malloc(64);
    std::free(block);
    std::free(block);
#endif
    keepFrame();
}

void fakeUndoNames(std::vector<std::string> &undo, std::vector<std::string> &redo)
{
    undo = {"Move", "Add line"};
    redo = {"Delete"};
}

void undoNamesThatNeverReturn(std::vector<std::string> &, std::vector<std::string> &)
{
    for (;;)
        ::pause();
}

// Set just before a test crashes: from then on the crashed process must not touch the heap,
// since after real heap damage the allocator may be locked or broken. The helper process
// that names the frames is another process and may.
std::atomic<pid_t> g_heapForbiddenIn{0};

#if defined(__SANITIZE_ADDRESS__)
// Not instrumented: the sanitizer's own tidying before _exit would allocate again.
__attribute__((no_sanitize("address"))) void tripOnHeapUse()
{
    if (g_heapForbiddenIn.load() == ::getpid()) {
        CrashSignals::writeStderr("the crashed process used the heap\n");
        ::_exit(77);
    }
}
void onMalloc(const volatile void *, std::size_t)
{
    tripOnHeapUse();
}
void onFree(const volatile void *)
{
    tripOnHeapUse();
}
#endif

// Crashes with a second thread running that keeps spinning without touching the heap.
void crashBesideAnotherThread(void (*crash)())
{
    static std::atomic<bool> spinning{false};
    static std::thread other([] {
        spinning = true;
        for (;;)
            ::sched_yield();
    });
    while (!spinning)
        ::sched_yield();
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree);
#endif
    g_heapForbiddenIn = ::getpid();
    crash();
}

const char kSupportText[] = "eJzLSM3JyQcABiwCFQ==";

class CrashSignalsTest : public ::testing::Test
{
protected:
    // Runs in the child: everything the crash log needs, then the crash itself.
    void crashWith(const std::function<void()> &crash, const QString &folder = QString())
    {
        setCrashLogFolder(folder.isEmpty() ? dir.path() : folder);
        setCrashUndoNamesSource(&fakeUndoNames);
        setCrashSupportInfo(QString::fromLatin1(kSupportText));
        if (!installCrashHandler())
            std::exit(99);
        crash();
        std::exit(98);
    }

    QByteArray log() const
    {
        QFile f(dir.filePath(kCrashLogFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The stack text: between the header and the undo heading.
    QList<QByteArray> stackLines() const
    {
        const QByteArray text = log();
        const qsizetype start = header().size();
        const qsizetype end = text.indexOf("\n\nUndo Stack:\n");
        if (!text.startsWith(header()) || end < start)
            return {};
        return text.mid(start, end - start).split('\n');
    }

    static QByteArray header() { return "Crash Log Stack Trace for Kerfora v" + versionText().toUtf8() + ":\n\n "; }

    QTemporaryDir dir;
};

TEST_F(CrashSignalsTest, SegfaultWritesTheLogWithStackUndoRedoAndSupportData)
{
    EXPECT_EXIT(crashWith([] { crashLevel1(); }), ::testing::ExitedWithCode(kCrashExitCode),
                "Kerfora has crashed and a crash log has been written to");

    const QByteArray text = log();
    ASSERT_TRUE(text.startsWith(header())) << text.left(200).toStdString();
    EXPECT_TRUE(text.endsWith("\n\nUndo Stack:\n\nMove\nAdd line\n\nRedo Stack:\n\nDelete"
                              "\n\nSupport Data:\neJzLSM3JyQcABiwCFQ==\n\n"))
        << text.toStdString();

    const QList<QByteArray> lines = stackLines();
    ASSERT_GE(lines.size(), 3) << text.toStdString();
    EXPECT_TRUE(lines[0].contains("crashLevel3")) << text.toStdString();
    EXPECT_TRUE(lines[1].contains("crashLevel2")) << text.toStdString();
    EXPECT_TRUE(lines[2].contains("crashLevel1")) << text.toStdString();
    EXPECT_TRUE(lines[0].contains("  (")) << "the faulting line is known";
    // The walk ends with main; the C run-time frames below it are left out.
    ASSERT_EQ(lines.last(), QByteArray());
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("main")) << text.toStdString();
}

TEST_F(CrashSignalsTest, EndsWithALogAndWithoutTheHeapWhileAnotherThreadRuns)
{
    struct Case {
        const char *name;
        void (*crash)();
        const char *frame; // a frame the stack text must name
    };
    const Case cases[] = {
        {"heap damage caught inside free", &freeTwice, "freeTwice"},
        {"segfault", [] { crashLevel1(); }, "crashLevel3"},
        {"abort", [] { abortLevel1(); }, "abortLevel1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EXIT(crashWith([&] { crashBesideAnotherThread(c.crash); }),
                    ::testing::ExitedWithCode(kCrashExitCode), "crash log has been written");
        EXPECT_LT(clock.elapsed(), qint64(kCrashHelperTimeoutMs)) << "the report never waited for a deadline";

        const QList<QByteArray> lines = stackLines();
        ASSERT_FALSE(lines.isEmpty()) << log().toStdString();
        bool named = false;
        for (const QByteArray &line : lines)
            named = named || line.contains(c.frame);
        EXPECT_TRUE(named) << log().toStdString();
        EXPECT_TRUE(log().contains("\n\nUndo Stack:\n\nMove\nAdd line\n\nRedo Stack:\n\nDelete")) << log().toStdString();
    }
}

TEST_F(CrashSignalsTest, AHelperThatHangsLeavesTheAddressesWithinTheDeadline)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_EXIT(
        {
            crashWith([] {
                setCrashUndoNamesSource(&undoNamesThatNeverReturn);
                crashBesideAnotherThread([] { crashLevel1(); });
            });
        },
        ::testing::ExitedWithCode(kCrashExitCode), "crash log has been written[^\n]*\n.*\n-----\n0x");
    EXPECT_LT(clock.elapsed(), qint64(kCrashReportSeconds) * 1000);

    const QByteArray text = log();
    QList<QByteArray> lines = stackLines();
    ASSERT_FALSE(lines.isEmpty()) << text.toStdString();
    EXPECT_EQ(lines.takeLast(), QByteArray());
    EXPECT_LE(lines.size(), qsizetype(kMaxCrashStackFrames));
    for (const QByteArray &line : lines) {
        bool isHex = false;
        EXPECT_TRUE(line.startsWith("0x") && (line.mid(2).toULongLong(&isHex, 16), isHex)) << line.toStdString();
    }
    EXPECT_TRUE(text.endsWith("\n\nUndo Stack:\n\n\nRedo Stack:\n\n\nSupport Data:\neJzLSM3JyQcABiwCFQ==\n\n"))
        << text.toStdString();
}

TEST_F(CrashSignalsTest, AbortWritesTheLog)
{
    EXPECT_EXIT(crashWith([] { abortLevel1(); }), ::testing::ExitedWithCode(kCrashExitCode),
                "crash log has been written");
    const QList<QByteArray> lines = stackLines();
    ASSERT_FALSE(lines.isEmpty()) << log().toStdString();
    bool sawAbort = false;
    bool sawCaller = false;
    for (const QByteArray &line : lines) {
        sawAbort = sawAbort || line.startsWith("abort");
        sawCaller = sawCaller || (sawAbort && line.contains("abortLevel1"));
    }
    EXPECT_TRUE(sawAbort) << log().toStdString();
    EXPECT_TRUE(sawCaller) << log().toStdString();
}

TEST_F(CrashSignalsTest, DeepStacksStopAfterSixteenFrames)
{
    EXPECT_EXIT(crashWith([] { recurseThenCrash(0); }), ::testing::ExitedWithCode(kCrashExitCode),
                "crash log has been written");
    QList<QByteArray> lines = stackLines();
    ASSERT_FALSE(lines.isEmpty()) << log().toStdString();
    EXPECT_EQ(lines.takeLast(), QByteArray()) << "the last frame ends its line";
    ASSERT_EQ(lines.size(), qsizetype(kMaxCrashStackFrames)) << log().toStdString();
    EXPECT_TRUE(lines[0].contains("crashLevel3"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].contains("recurseThenCrash")) << lines[i].toStdString();
}

TEST_F(CrashSignalsTest, StackOverflowIsStillReported)
{
    EXPECT_EXIT(crashWith([] { overflowStack(0); }), ::testing::ExitedWithCode(kCrashExitCode),
                "crash log has been written");
    const QList<QByteArray> lines = stackLines();
    ASSERT_FALSE(lines.isEmpty()) << log().toStdString();
    EXPECT_TRUE(lines[0].contains("overflowStack")) << log().toStdString();
}

TEST_F(CrashSignalsTest, UncaughtExceptionGetsTheShortMessageAndNoLog)
{
    EXPECT_EXIT(crashWith([] { throwThroughNoexcept(); }), ::testing::ExitedWithCode(kCrashExitCode),
                "Crash\nKerfora has crashed.");
    EXPECT_FALSE(QFile::exists(dir.filePath(kCrashLogFileName)));
}

TEST_F(CrashSignalsTest, MessageDoesNotClaimALogThatCouldNotBeWritten)
{
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = dir.filePath("plain");
    EXPECT_EXIT(crashWith([] { crashLevel1(); }, folder), ::testing::ExitedWithCode(kCrashExitCode),
                "the crash log could not be written to\n[^\n]*plain/Kerfora_Crash_Log.txt\n.*crashLevel3");
}

} // namespace
