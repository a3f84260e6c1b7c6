#pragma once
// Answers a run of modal windows in order, as a user does: each step waits until the active
// modal widget is the one it expects, then acts on it from a queued call, so an action that
// opens a modal run of its own (a button starting a wizard) never holds up the watch. A step
// waits only for the steps before it. GUI thread.

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

namespace testsupport {

class ModalScript
{
public:
    using When = std::function<bool(QWidget *)>;
    using Act = std::function<void(QWidget *)>;

    static constexpr int kPollMs = 20;

    ModalScript()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(kPollMs);
    }

    // `what` names the step in a failure message.
    void then(const QString &what, When when, Act act)
    {
        m_steps.push_back(Step{what, std::move(when), std::move(act)});
    }

    bool finished() const { return m_steps.empty() && !m_queued; }
    // The step still waited for, or empty.
    QString waitingFor() const { return m_steps.empty() ? QString() : m_steps.front().what; }

    // Processes events until every step ran or `ms` passed; true when all ran.
    bool waitUntilFinished(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!finished() && !deadline.hasExpired())
            QTest::qWait(kPollMs);
        return finished();
    }

private:
    struct Step
    {
        QString what;
        When when;
        Act act;
    };

    void poll()
    {
        if (m_queued || m_steps.empty())
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !m_steps.front().when(modal))
            return;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_queued = true;
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, modal, [this, target, act = std::move(step.act)] {
            m_queued = false;
            if (target)
                act(target.data());
        });
    }

    std::deque<Step> m_steps;
    bool m_queued = false;
    QTimer m_timer;
};

// A step's test for a modal widget of class T (and, when given, in the state `also` asks for).
template<typename T>
ModalScript::When modalIs(std::function<bool(T *)> also = {})
{
    return [also](QWidget *w) {
        T *t = qobject_cast<T *>(w);
        return t && (!also || also(t));
    };
}

} // namespace testsupport
