// The task queue: order and completion on the owner's thread, errors, destruction, and jobs
// queued from a completion or while one is completing.
#include "support/LogCapture.h"
#include "vision/TaskQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace {

// An upper limit and not a delay: qWaitFor returns as soon as its condition holds, so only a
// failing wait takes the full ten seconds.
constexpr int kWaitMs = 10000;

// Events of the jobs in the order they happened, from both threads.
class Journal
{
public:
    void add(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(event);
    }
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    int count() const { return int(events().size()); }

private:
    mutable QMutex m_mutex;
    QStringList m_events;
};

struct Completion
{
    // Starts non-null so that a later check for nullptr proves the queue passed null, rather than
    // that the completion left the field alone.
    void *result = reinterpret_cast<void *>(1);
    bool error = false;
    unsigned long elapsed = 0;
    QThread *thread = nullptr;
    bool called = false;
};

TEST(TaskQueue, RunsJobsInOrderEachAfterThePreviousDone)
{
    Journal journal;
    // Written without a lock: each job has its own element, and the test reads them only after the
    // queue has gone idle.
    QThread *workThread[3] = {};
    QThread *doneThread[3] = {};
    TaskQueue queue;
    for (int i = 0; i < 3; ++i) {
        queue.enqueue(
            [&journal, &workThread, i]() -> void * {
                journal.add(QStringLiteral("work %1 begins").arg(i));
                workThread[i] = QThread::currentThread();
                journal.add(QStringLiteral("work %1 ends").arg(i));
                // A different value for each job shows that a result reaches its own completion.
                // Job 1 returns 101, which its done prints as "(101, 0)", the 0 being the false
                // error flag.
                return reinterpret_cast<void *>(quintptr(100 + i));
            },
            [&journal, &doneThread, i](void *result, bool error, unsigned long) {
                journal.add(QStringLiteral("done %1 begins (%2, %3)").arg(i).arg(quintptr(result)).arg(error));
                doneThread[i] = QThread::currentThread();
                journal.add(QStringLiteral("done %1 ends").arg(i));
            });
    }
    // Completions need this thread's event loop, and no event has been processed yet, so the queue
    // is busy even if the first work has already ended.
    EXPECT_FALSE(queue.isIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isIdle(); }, kWaitMs));
    // The begin and end marks would interleave if a work started while the previous done was still
    // running, so the exact list checks both the order and the lack of overlap.
    EXPECT_EQ(journal.events(),
              (QStringList{"work 0 begins", "work 0 ends", "done 0 begins (100, 0)", "done 0 ends", "work 1 begins",
                           "work 1 ends", "done 1 begins (101, 0)", "done 1 ends", "work 2 begins", "work 2 ends",
                           "done 2 begins (102, 0)", "done 2 ends"}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(workThread[i], QThread::currentThread());
        EXPECT_EQ(doneThread[i], QThread::currentThread());
    }
    // One thread object, started anew for every job.
    EXPECT_EQ(workThread[0], workThread[2]);
}

TEST(TaskQueue, ErrorsOfWorkAndDoneLeaveTheQueueRunning)
{
    testsupport::LogCapture log;
    constexpr unsigned long kWorkMs = 30;
    Completion thrown;
    Completion after;
    TaskQueue queue;
    queue.enqueue(
        []() -> void * {
            // The work's own duration, so that the elapsed time has something to measure.
            QThread::msleep(kWorkMs);
            throw std::runtime_error("camera gone");
        },
        [&](void *result, bool error, unsigned long elapsed) {
            // The fields are filled before the throw, so they can be checked although this
            // completion fails.
            thrown = {result, error, elapsed, QThread::currentThread(), true};
            throw std::runtime_error("done fails too");
        });
    // An int is not a std::exception, so this job passes only if the queue catches other types
    // too. That it runs at all shows that the throwing done before it did not stall the queue.
    queue.enqueue([]() -> void * { throw 42; },
                  [&](void *result, bool error, unsigned long elapsed) {
                      after = {result, error, elapsed, QThread::currentThread(), true};
                  });
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isIdle(); }, kWaitMs));
    ASSERT_TRUE(thrown.called);
    EXPECT_EQ(thrown.result, nullptr);
    EXPECT_TRUE(thrown.error);
    // With 30 ms of sleep, anything from 25 ms up passes. There is no upper limit, because a
    // loaded machine may take much longer.
    EXPECT_GE(thrown.elapsed, kWorkMs - 5); // the timer's granularity
    EXPECT_TRUE(log.contains(QStringLiteral("TaskQueue: caught exception in callback")));
    ASSERT_TRUE(after.called);
    EXPECT_EQ(after.result, nullptr);
    EXPECT_TRUE(after.error);
    EXPECT_EQ(after.thread, QThread::currentThread());
}

TEST(TaskQueue, DestructorCompletesOnlyTheRunningJob)
{
    // The two semaphores pin the first job in its work: running tells the test that it has begun,
    // and go keeps it there until the test lets it end. Without the first, the queue could be
    // destroyed before the job had started.
    QSemaphore running;
    QSemaphore go;
    Journal journal;
    auto queue = std::make_unique<TaskQueue>();
    queue->enqueue(
        [&]() -> void * {
            running.release();
            go.acquire();
            return reinterpret_cast<void *>(7);
        },
        [&](void *result, bool error, unsigned long) {
            journal.add(QStringLiteral("done 0 (%1, %2)").arg(quintptr(result)).arg(error));
        });
    for (int i = 1; i <= 2; ++i) {
        queue->enqueue([&journal, i]() -> void * {
            journal.add(QStringLiteral("work %1").arg(i));
            return nullptr;
        },
                       [&journal, i](void *, bool, unsigned long) { journal.add(QStringLiteral("done %1").arg(i)); });
    }
    ASSERT_TRUE(running.tryAcquire(1, kWaitMs));
    // The first job is still inside its work; the destructor waits for it.
    go.release();
    // No event loop runs during this call, so the "done 0" found right after it was run by the
    // destructor itself. Jobs 1 and 2 were still waiting and leave neither a work nor a done
    // entry.
    queue.reset();
    EXPECT_EQ(journal.events(), QStringList{"done 0 (7, 0)"});
    // The thread's queued finished call went with the queue.
    QCoreApplication::processEvents();
    EXPECT_EQ(journal.count(), 1);

    // The opposite case: a job that completed before the destruction must not have its done called
    // a second time.
    Journal idleJournal;
    auto idle = std::make_unique<TaskQueue>();
    idle->enqueue([]() -> void * { return nullptr; }, [&](void *, bool, unsigned long) { idleJournal.add("done"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle->isIdle(); }, kWaitMs));
    idle.reset();
    EXPECT_EQ(idleJournal.events(), QStringList{"done"});
    TaskQueue neverUsed; // goes at once at the end of the test, calling nothing
}

TEST(TaskQueue, JobsQueuedFromDoneOrWhileCompletingWaitForTheCompletion)
{
    Journal journal;
    TaskQueue queue;
    QSemaphore workEnded;
    queue.enqueue(
        [&]() -> void * {
            journal.add("work 0");
            workEnded.release();
            return nullptr;
        },
        [&](void *, bool, unsigned long) {
            journal.add("done 0 begins");
            // Queued from inside done 0, this job lands behind "work 1", which the test queues
            // before any event is processed. The numbers in the names give the resulting order and
            // not the place in the source.
            queue.enqueue([&]() -> void * {
                journal.add("work 2");
                return nullptr;
            },
                          [&](void *, bool, unsigned long) { journal.add("done 2"); });
            // The job being completed still counts, so a done cannot see its own queue as idle.
            EXPECT_FALSE(queue.isIdle());
            journal.add("done 0 ends");
        });
    // No event is processed here, so the finished work's completion is still queued.
    ASSERT_TRUE(workEnded.tryAcquire(1, kWaitMs));
    // At this point work 0 is over but its done has not run. Starting this job now would put "work
    // 1" ahead of "done 0 begins", so it has to stay queued.
    queue.enqueue([&]() -> void * {
        journal.add("work 1");
        return nullptr;
    },
                  [&](void *, bool, unsigned long) { journal.add("done 1"); });
    EXPECT_EQ(journal.events(), QStringList{"work 0"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isIdle(); }, kWaitMs));
    EXPECT_EQ(journal.events(),
              (QStringList{"work 0", "done 0 begins", "done 0 ends", "work 1", "done 1", "work 2", "done 2"}));
}

TEST(TaskQueue, GlobalQueueCompletesOnTheGuiThread)
{
    QThread *workThread = nullptr;
    QThread *doneThread = nullptr;
    // The queue outlives this test while the lambdas refer to its locals, so the wait below must
    // see the queue idle before they go out of scope.
    globalTaskQueue.enqueue(
        [&]() -> void * {
            workThread = QThread::currentThread();
            return nullptr;
        },
        [&](void *, bool, unsigned long) { doneThread = QThread::currentThread(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return globalTaskQueue.isIdle(); }, kWaitMs));
    // The queue is a global that no test thread created, so the expected thread is taken from the
    // application object.
    EXPECT_EQ(doneThread, QCoreApplication::instance()->thread());
    EXPECT_NE(workThread, doneThread);
}

} // namespace
