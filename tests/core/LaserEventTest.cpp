/*
 * Exercises numbered events that are sent or posted to one globally registered receiver. The
 * fixture registers a recording QObject and routes Qt's log output into a shared list, so a test
 * can look at both what arrived and what was logged. Sends are judged at once by their return
 * value, posts only after the event loop or sendPostedEvents has run. Some tests swap the receiver
 * for null or for a short-lived object, to check that posts made without a receiver are dropped.
 */
#include "core/LaserEvent.h"
#include "core/LogHandler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Accepts every number the main window handles; 1029, 1030 and 1040 go to the base class.
class RecordingReceiver : public QObject
{
    Q_OBJECT
public:
    // Recording comes before the answer, so a refused number such as 1029 still shows up in types.
    bool event(QEvent *e) override
    {
        const int type = static_cast<int>(e->type());
        // QEvent::User is 1000, so 1001 to 1040 are recorded and Qt's own events take the normal
        // path.
        if (type <= QEvent::User || type > 1040)
            return QObject::event(e);
        // A plain event fails the cast and records null, just as an argument event holding null
        // does.
        auto *withArg = dynamic_cast<LaserEvent_Arg *>(e);
        lastArg = withArg ? withArg->arg : nullptr;
        types << type;
        // Taken inside the handler, so this is the thread that delivers the event, not the one
        // that posted it.
        threads << QThread::currentThread();
        // Emitted once the record is complete, so a spy woken by it finds types and threads
        // already filled.
        emit received(type);
        return type != 1029 && type != 1030 && type != 1040;
    }

    QList<int> types;
    QList<QThread *> threads;
    void *lastArg = nullptr;

signals:
    void received(int type);
};

// Guards logged, because Qt calls a message handler on whichever thread logs.
QMutex logMutex;
QStringList logged;

void recordingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&logMutex);
    logged << message;
}

class LaserEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setLaserEventReceiver(&receiver);
        qInstallMessageHandler(recordingHandler);
        QMutexLocker lock(&logMutex);
        logged.clear();
    }
    void TearDown() override
    {
        // The flag is global, so it is reset here even when a test ended early on an ASSERT.
        fileLoggingOn = false;
        // The receiver is a fixture member and dies after TearDown, so the global pointer to it
        // has to go first.
        setLaserEventReceiver(nullptr);
        qInstallMessageHandler(nullptr);
    }

    RecordingReceiver receiver;
};

} // namespace

TEST_F(LaserEventTest, SendReportsWhetherTheReceiverAcceptedAndCarriesTheArgument)
{
    int layer = 0; // stands in for a CutSetting
    QObject sender;
    struct Case { int type; void *arg; bool plain; bool accepted; };
    const Case cases[] = {
        {1001, nullptr, true, true},
        {1029, nullptr, true, false}, // workspace size: not handled
        {1030, nullptr, true, false},
        {1017, &layer, false, true},
        {1039, &sender, false, true},
        {1039, nullptr, true, true}, // plain 1039: no sender, so every view refreshes
        {1040, &sender, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        receiver.lastArg = &receiver; // anything but the expected value
        // Both calls deliver before they return, so the receiver can be examined without running
        // an event loop.
        const bool accepted = c.plain ? sendLaserEvent(c.type) : sendLaserEventArg(c.type, c.arg);
        EXPECT_EQ(accepted, c.accepted);
        ASSERT_FALSE(receiver.types.isEmpty());
        EXPECT_EQ(receiver.types.last(), c.type);
        EXPECT_EQ(receiver.lastArg, c.arg);
    }
    EXPECT_EQ(receiver.types.size(), static_cast<int>(std::size(cases)));
}

TEST_F(LaserEventTest, DispatchIsTimedOnlyWhileFileLoggingIsOn)
{
    fileLoggingOn = false;
    sendLaserEvent(LaserEventType::ViewChanged);
    {
        // The lock must end with this block: the handler takes the same non-recursive mutex when a
        // send below logs.
        QMutexLocker lock(&logMutex);
        EXPECT_TRUE(logged.isEmpty());
    }

    fileLoggingOn = true;
    sendLaserEvent(LaserEventType::ViewChanged);
    postLaserEvent(LaserEventType::ShapesChanged);
    // Delivers the post now, so a timing line for it would already be in the list when the size is
    // checked.
    QCoreApplication::sendPostedEvents(&receiver);
    fileLoggingOn = false;

    QMutexLocker lock(&logMutex);
    ASSERT_EQ(logged.size(), 1) << logged.join(QLatin1Char('|')).toStdString(); // posts are not timed
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^EV: 1001 took \\d+ uS$")).match(logged[0]).hasMatch())
        << logged[0].toStdString();
}

TEST(LaserEventTiming, RoundsNanosecondsToMicroseconds)
{
    struct Case { long long ns; long long us; };
    // Halves round up: 500 ns gives 1 and 1500 ns gives 2, where plain division would give 0 and
    // 1.
    const Case cases[] = {{0, 0}, {499, 0}, {500, 1}, {1499, 1}, {1500, 2}, {2'000'000, 2000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ns);
        EXPECT_EQ(dispatchMicroseconds(c.ns), c.us);
    }
}

TEST_F(LaserEventTest, PostFromAWorkerThreadArrivesLaterOnTheReceiversThread)
{
    QSignalSpy spy(&receiver, &RecordingReceiver::received);
    std::thread worker([] { postLaserEvent(LaserEventType::JobCompleted); });
    // With the worker finished the post has been made, so an empty list below means that it is
    // still queued.
    worker.join();
    EXPECT_TRUE(receiver.types.isEmpty()); // nothing until the event loop runs
    // The wait runs this thread's event loop, which delivers the post; 5000 ms is only the upper
    // limit.
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(receiver.types, QList<int>{1025});
    EXPECT_EQ(receiver.threads.value(0), QThread::currentThread());
}

TEST_F(LaserEventTest, NothingIsDeliveredWithoutAReceiver)
{
    setLaserEventReceiver(nullptr);
    EXPECT_FALSE(sendLaserEvent(LaserEventType::ViewChanged));
    EXPECT_FALSE(sendLaserEventArg(LaserEventType::ShowCutSetting, this));
    postLaserEvent(LaserEventType::JobCompleted);
    std::thread worker([] { postLaserEvent(LaserEventType::TransferFailed); });
    worker.join();

    // A receiver that appears later does not get the discarded posts.
    setLaserEventReceiver(&receiver);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.types.isEmpty());
}

// Shut-down: the receiver is cleared and destroyed while workers keep posting. Posts
// made after the clear are dropped; none may reach the destroyed object.
TEST_F(LaserEventTest, ClearingTheReceiverWhileWorkersPostIsSafe)
{
    // On the heap, so that it can be destroyed in mid-test while the workers still post.
    auto *doomed = new RecordingReceiver;
    setLaserEventReceiver(doomed);
    std::atomic<bool> stop{false};
    std::atomic<int> posts{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            while (!stop.load()) {
                postLaserEvent(LaserEventType::JobCompleted);
                ++posts;
            }
        });
    }
    // No event loop runs on this thread, so these posts pile up in the queue of doomed.
    while (posts.load() < 2000)
        QThread::yieldCurrentThread();
    // Must come before the delete, or a worker could still pick up the pointer to an object being
    // destroyed.
    setLaserEventReceiver(nullptr);
    delete doomed; // drops the events already queued for it
    QCoreApplication::sendPostedEvents();
    stop = true;
    for (std::thread &w : workers)
        w.join();
    // After the joins nothing more can be posted, so this flush covers the last events as well.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(laserEventReceiver(), nullptr);
}

#include "LaserEventTest.moc"
