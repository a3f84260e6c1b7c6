#pragma once
// Message boxes that record what they were asked to show instead of drawing it, and the guard
// that installs them for one test and puts the previous boxes back.

#include "core/MessageBoxes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <utility>

namespace testsupport {

class ScriptedMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        Shown() = default;
        Shown(QString icon_, QString title_, QString text_, QStringList buttons_ = {},
              QString defaultButton_ = {})
            : icon(std::move(icon_)), title(std::move(title_)), text(std::move(text_)),
              buttons(std::move(buttons_)), defaultButton(std::move(defaultButton_))
        {
        }

        QString icon; // "critical", "info", "warning"
        QString title;
        QString text;
        QStringList buttons;   // of a warning, in order
        QString defaultButton; // of a warning with buttons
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

    // Answers with the next of yesNoAnswers, or No (a closed box) once they are used up.
    bool showWarningMessage(const QString &title, const QString &text, bool askYesNo,
                            bool defaultYes) override
    {
        Shown s{QStringLiteral("warning"), title, text};
        if (askYesNo) {
            s.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
            s.defaultButton = defaultYes ? s.buttons.first() : s.buttons.last();
        }
        shown.append(s);
        if (onWarning)
            onWarning();
        if (!askYesNo)
            return true;
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
    }

    // Answers with the next of choiceAnswers (a button index), or 2 (a closed box) once they
    // are used up.
    int showWarningThreeChoice(const QString &title, const QString &text, const QString &first,
                               const QString &second, const QString &third, int defaultChoice) override
    {
        shown.append({QStringLiteral("warning"), title, text, {first, second, third},
                      defaultChoice == 1 ? third : first});
        if (onWarning)
            onWarning();
        constexpr int kClosed = 2;
        return choiceAnswers.isEmpty() ? kClosed : choiceAnswers.takeFirst();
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
    // Run while a warning is open.
    std::function<void()> onWarning;
    QList<bool> yesNoAnswers;
    QList<int> choiceAnswers;
    QList<QStringList> fileAnswers;
    QList<FileRequest> fileRequests;
};

// Readable test output: icon, title, text, buttons and default.
inline void PrintTo(const ScriptedMessageBoxes::Shown &s, std::ostream *os)
{
    *os << s.icon.toStdString() << " \"" << s.title.toStdString() << "\": \""
        << s.text.toStdString() << "\"";
    if (!s.buttons.isEmpty())
        *os << " [" << s.buttons.join(QLatin1Char('|')).toStdString() << "] default \""
            << s.defaultButton.toStdString() << "\"";
}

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
