#pragma once
// The frame jobs of one camera wizard: at most one at a time on the wizard's own task queue,
// each carrying the token of the capture stream it came from. The token is replaced when the
// stream starts and cancelled when it stops, so frames and results that arrive late do nothing
// but log. GUI thread.

#include "vision/Cancellable.h"
#include "vision/TaskQueue.h"

#include <QDebug>
#include <QString>

#include <functional>
#include <memory>

class FrameJobQueue
{
public:
    explicit FrameJobQueue(QString cancelledLog) : cancelledLine(std::move(cancelledLog)) {}
    // Cancels the token first, so a job still running completes into the log only.
    ~FrameJobQueue() { current.cancel(); }
    FrameJobQueue(const FrameJobQueue &) = delete;
    FrameJobQueue &operator=(const FrameJobQueue &) = delete;

    // A fresh token for a starting stream; the previous one is cancelled.
    Cancellable start()
    {
        current.cancel();
        current = Cancellable();
        return current;
    }
    void stop() { current.cancel(); }
    const Cancellable &token() const { return current; }
    bool idle() const { return queue.isIdle(); }

    // Queues `body` for the job unless `can` is cancelled or a job is queued or running (the
    // frame is dropped then; false). `done` runs on the GUI thread afterwards, unless the job's
    // token was cancelled meanwhile.
    template <class Job>
    bool submit(const Cancellable &can, std::shared_ptr<Job> job, std::function<void(Job &)> body,
                std::function<void(const std::shared_ptr<Job> &, bool failed, unsigned long ms)> done)
    {
        if (can.isCancelled() || !queue.isIdle())
            return false;
        queue.enqueue(
            [job, body]() -> void * {
                body(*job);
                return nullptr;
            },
            [job, done, line = cancelledLine](void *, bool failed, unsigned long ms) {
                if (job->token.isCancelled()) {
                    qInfo().noquote() << line;
                    return;
                }
                done(job, failed, ms);
            });
        return true;
    }

private:
    QString cancelledLine;
    Cancellable current;
    TaskQueue queue;
};
