#pragma once
// For tests that start the program on a fresh home under a real X server: a fresh start shows
// Help and Notes and the licence agreement; it has no device, so it then shows the devices
// dialog and the question what to do without one. This answers them from outside with xdotool
// as a user without a laser would: Close, Accept, Close, then "I don't have a device yet",
// which leaves the "No Machine" placeholder device current.

#include "support/XvfbRun.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Gives the window the keyboard focus and types `keys` into it; false when xdotool fails.
inline bool typeIntoWindow(const QString &windowId, const QStringList &keys)
{
    QStringList args{QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId,
                     QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")};
    args += keys;
    return xdotool(args) == 0;
}

// Waits up to `ms` for each of the two dialogs and answers it; empty when both were answered,
// else what went wrong.
// Accepts the licence agreement when it comes up within `ms`; empty when it was accepted.
inline QString acceptAgreement(int ms)
{
    const QStringList agreement = waitForVisibleWindow(QStringLiteral("^End User License Agreement$"), ms);
    if (agreement.isEmpty())
        return QStringLiteral("the licence agreement did not come up");
    // The focus starts on Accept.
    if (!typeIntoWindow(agreement.first(), {QStringLiteral("space")}))
        return QStringLiteral("the licence agreement took no keys");
    return QString();
}

inline QString answerFirstRunWithoutDevice(int ms)
{
    const QStringList help = waitForVisibleWindow(QStringLiteral("^Help and Notes$"), ms);
    if (help.isEmpty())
        return QStringLiteral("Help and Notes did not come up");
    if (!typeIntoWindow(help.first(), {QStringLiteral("Escape")}))
        return QStringLiteral("Help and Notes took no keys");
    const QString accepted = acceptAgreement(ms);
    if (!accepted.isEmpty())
        return accepted;
    const QStringList devices = waitForVisibleWindow(QStringLiteral("^Devices$"), ms);
    if (devices.isEmpty())
        return QStringLiteral("the devices dialog did not come up");
    // Escape closes the devices dialog, as its Close button does.
    if (!typeIntoWindow(devices.first(), {QStringLiteral("Escape")}))
        return QStringLiteral("the devices dialog took no keys");
    const QStringList question = waitForVisibleWindow(QStringLiteral("^Device Setup Required$"), ms);
    if (question.isEmpty())
        return QStringLiteral("the question after the devices dialog did not come up");
    // The focus starts on the first of its three buttons; the second is "no device yet".
    if (!typeIntoWindow(question.first(), {QStringLiteral("Tab"), QStringLiteral("space")}))
        return QStringLiteral("the question took no keys");
    return QString();
}

} // namespace testsupport
