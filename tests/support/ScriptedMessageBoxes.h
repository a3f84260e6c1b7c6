#pragma once
// Message boxes that record what they were asked to show instead of drawing it, and the guard
// that installs them for one test and puts the previous boxes back.

#include "core/MessageBoxes.h"

#include <QList>
#include <QString>

namespace testsupport {

class ScriptedMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        QString icon; // "critical", ...
        QString title;
        QString text;
        bool operator==(const Shown &) const = default;
    };

    void showCriticalMessage(const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("critical"), title, text});
    }

    QList<Shown> shown;
};

class InstalledMessageBoxes
{
public:
    explicit InstalledMessageBoxes(MessageBoxes &boxes) : previous(&MessageBoxes::installed())
    {
        MessageBoxes::install(&boxes);
    }
    ~InstalledMessageBoxes() { MessageBoxes::install(previous); }
    InstalledMessageBoxes(const InstalledMessageBoxes &) = delete;
    InstalledMessageBoxes &operator=(const InstalledMessageBoxes &) = delete;

private:
    MessageBoxes *previous;
};

} // namespace testsupport
