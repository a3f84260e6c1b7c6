#pragma once
// For tests that run a modal dialog or a pop-up menu: acts on the first one that opens, from
// its own event loop, so the test can answer it and the modal run returns. GUI thread.

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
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

// The same for the first pop-up menu seen: act runs from the menu's own event loop, so that
// the menu's exec returns once act has chosen an entry or closed it.
inline std::unique_ptr<QTimer> onPopupMenu(std::function<void(QMenu *)> act)
{
    auto timer = std::make_unique<QTimer>();
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QTimer *t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, waited, act] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu && menu->isVisible()) {
            t->stop();
            act(menu);
        } else if (waited->elapsed() > kModalWaitMs) {
            t->stop();
        }
    });
    timer->start(kModalPollMs);
    return timer;
}

} // namespace testsupport
