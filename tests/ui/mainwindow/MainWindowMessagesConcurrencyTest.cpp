// The protocol message queue under load: driver threads append while the GUI thread keeps
// ticking. Every message comes out once, in its producer's order, trimmed at the end.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <memory>
#include <vector>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace {

constexpr int kProducers = 8;
constexpr int kMessagesEach = 10000;
// Every so often a producer sends a line of white space only: it is still routed, as "".
constexpr int kBlankEvery = 500;
constexpr int kDrainDeadlineMs = 120000;

class ConsoleProtocol : public testsupport::FakeProtocol
{
public:
    bool HasConsole() override { return true; }
};

// The window with its console recorded; GUI thread only, like the console itself.
class RecordingWindow : public MainWindow
{
public:
    QStringList lines;
    int errorLines = 0;

protected:
    void appendConsoleMessage(const QString &text, bool error) override
    {
        lines.append(text);
        errorLines += error ? 1 : 0;
    }
};

// The window's making and unmaking, with ThreadSanitizer looking away. The constructor loads
// the window's two sounds on Qt Multimedia's sample-cache thread and opens PulseAudio, which
// hand their work over through locks of their own that the sanitizer cannot see (neither is
// built with it), so their allocations look unordered. No producer runs meanwhile: the
// producers start after the window is whole and end before it goes.
class UnwatchedByTsan
{
public:
    UnwatchedByTsan()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_ignore_thread_begin();
#endif
    }
    ~UnwatchedByTsan()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_ignore_thread_end();
#endif
    }
    UnwatchedByTsan(const UnwatchedByTsan &) = delete;
    UnwatchedByTsan &operator=(const UnwatchedByTsan &) = delete;
};

// What producer p sends as its message i, and what the queue should hold for it.
QString sent(int p, int i)
{
    if (i % kBlankEvery == kBlankEvery - 1)
        return QStringLiteral(" \t \r\n");
    static const char *const tails[] = {"", "  \n", "\r\n", " ", "\t\t"};
    return QStringLiteral("p%1 ok %2").arg(p).arg(i) + QLatin1String(tails[i % 5]);
}

TEST(MainWindowMessageQueue, EveryMessageIsDrainedOnceInItsProducersOrderWhileTheGuiTicks)
{
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    std::unique_ptr<RecordingWindow> window;
    {
        UnwatchedByTsan unwatched;
        window = std::make_unique<RecordingWindow>();
    }
    ConsoleProtocol protocol;
    appGlobals.protocol = &protocol;

    std::vector<std::unique_ptr<QThread>> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back(QThread::create([&window, p] {
            for (int i = 0; i < kMessagesEach; ++i)
                window->ProtocolMessage(sent(p, i), i % 7 == 0 ? ProtocolMsgCallback::kLevelError
                                                               : ProtocolMsgCallback::kLevelInfo);
        }));
    }
    for (auto &thread : producers)
        thread->start();

    // The GUI thread ticks for as long as the producers run, and once more after they end.
    const QDeadlineTimer deadline(kDrainDeadlineMs);
    int ticks = 0;
    bool producing = true;
    while (producing && !deadline.hasExpired()) {
        producing = false;
        for (auto &thread : producers)
            producing = producing || !thread->isFinished();
        window->housekeepingSteps();
        QCoreApplication::processEvents();
        ++ticks;
    }
    for (auto &thread : producers)
        ASSERT_TRUE(thread->wait(QDeadlineTimer(deadline.remainingTime())));
    window->housekeepingSteps();
    EXPECT_GT(ticks, 1) << "the drain ran while the producers were still sending";
    EXPECT_TRUE(window->queuedMessages().isEmpty());

    // Each producer's lines in order, each once; the blank lines as empty texts.
    std::vector<int> next(kProducers, 0);
    int blanks = 0;
    bool inOrder = true;
    for (const QString &line : std::as_const(window->lines)) {
        if (line.isEmpty()) {
            ++blanks;
            continue;
        }
        const QStringList parts = line.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 3) << line.toStdString();
        const int p = parts[0].mid(1).toInt();
        const int i = parts[2].toInt();
        ASSERT_TRUE(p >= 0 && p < kProducers) << line.toStdString();
        while (next[size_t(p)] % kBlankEvery == kBlankEvery - 1)
            ++next[size_t(p)];
        if (i != next[size_t(p)] || line != sent(p, i).trimmed()) {
            inOrder = false;
            ADD_FAILURE() << "producer " << p << ": expected " << next[size_t(p)] << ", got \""
                          << line.toStdString() << "\"";
            break;
        }
        ++next[size_t(p)];
    }
    EXPECT_TRUE(inOrder);
    for (int p = 0; p < kProducers; ++p) {
        while (next[size_t(p)] < kMessagesEach && next[size_t(p)] % kBlankEvery == kBlankEvery - 1)
            ++next[size_t(p)];
        EXPECT_EQ(next[size_t(p)], kMessagesEach) << "producer " << p;
    }
    EXPECT_EQ(window->lines.size(), kProducers * kMessagesEach);
    EXPECT_EQ(blanks, kProducers * (kMessagesEach / kBlankEvery));
    // Every seventh message of each producer was sent at the error level, blank or not.
    EXPECT_EQ(window->errorLines, kProducers * ((kMessagesEach + 6) / 7));

    appGlobals.protocol = nullptr;
    UnwatchedByTsan unwatched;
    window.reset();
}

} // namespace
