#pragma once
// Message boxes that record what they were asked to show instead of drawing it, and the guard
// that installs them for one test and puts the previous boxes back.

#include "core/MessageBoxes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

class ScriptedMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        QString icon; // "critical", "info"
        QString title;
        QString text;
        bool operator==(const Shown &) const = default;
    };

    void showCriticalMessage(const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("critical"), title, text});
    }

    void showInfoMessage(const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("info"), title, text});
        if (onInfo)
            onInfo();
    }

    // Records the request and answers with the next scripted answer, or with nothing chosen
    // once the script is used up.
    QStringList getFileNames(QWidget *, const QString &caption, const QString &filter, const QString &folder,
                             int mode, const QString &fileName, const QString &suffix) override
    {
        fileRequests.append({caption, filter, folder, mode, fileName, suffix});
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    }

    struct FileRequest
    {
        QString caption;
        QString filter;
        QString folder;
        int mode = 0;
        QString fileName;
        QString suffix;
        bool operator==(const FileRequest &) const = default;
    };

    QList<Shown> shown;
    // Run while an information box is open, as the user would act before closing it.
    std::function<void()> onInfo;
    QList<QStringList> fileAnswers;
    QList<FileRequest> fileRequests;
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
