#pragma once
// For tests that run a modal dialog: acts on the first modal widget that opens, from the
// dialog's own event loop, so the test can answer it and the modal run returns. GUI thread.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

inline constexpr int kModalWaitMs = 10000;
inline constexpr int kModalPollMs = 20;

// Runs act on the first modal widget seen within kModalWaitMs; watching stops when the
// returned timer goes or is stopped.
inline std::unique_ptr<QTimer> onModal(std::function<void(QWidget *)> act)
{
    auto timer = std::make_unique<QTimer>();
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QTimer *t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, waited, act] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            t->stop();
            act(modal);
        } else if (waited->elapsed() > kModalWaitMs) {
            t->stop();
        }
    });
    timer->start(kModalPollMs);
    return timer;
}

} // namespace testsupport
