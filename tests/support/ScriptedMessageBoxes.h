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

        QString icon; // "critical", "info", "warning", "question", "success", "plain"
        QString title;
        QString text;
        QStringList buttons;   // of a question, in order
        QString defaultButton; // of a question; empty when none is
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
        return recordIconMessage(QStringLiteral("warning"), title, text, askYesNo, defaultYes);
    }
    bool showInfoQuestion(const QString &title, const QString &text, bool defaultYes) override
    {
        return recordIconMessage(QStringLiteral("info"), title, text, true, defaultYes);
    }
    bool showQuestionMessage(const QString &title, const QString &text, bool askYesNo,
                             bool defaultYes) override
    {
        return recordIconMessage(QStringLiteral("question"), title, text, askYesNo, defaultYes);
    }
    bool showSuccessMessage(const QString &title, const QString &text, bool askYesNo,
                            bool defaultYes) override
    {
        return recordIconMessage(QStringLiteral("success"), title, text, askYesNo, defaultYes);
    }
    bool showPlainMessage(const QString &title, const QString &text, bool askYesNo,
                          bool defaultYes) override
    {
        return recordIconMessage(QStringLiteral("plain"), title, text, askYesNo, defaultYes);
    }

    // Answers with the next of choiceAnswers (a button index), or 2 (a closed box) once they
    // are used up.
    int showWarningThreeChoice(const QString &title, const QString &text, const QString &first,
                               const QString &second, const QString &third, int defaultChoice) override
    {
        return recordThreeChoice(QStringLiteral("warning"), title, text, {first, second, third},
                                 defaultChoice);
    }
    int showQuestionThreeChoice(const QString &title, const QString &text, const QString &first,
                                const QString &second, const QString &third, int defaultChoice) override
    {
        return recordThreeChoice(QStringLiteral("question"), title, text, {first, second, third},
                                 defaultChoice);
    }
    int showCriticalThreeChoice(const QString &title, const QString &text, const QString &first,
                                const QString &second, const QString &third, int defaultChoice) override
    {
        return recordThreeChoice(QStringLiteral("critical"), title, text, {first, second, third},
                                 defaultChoice);
    }

    // Answers with the next of okOrChoiceAnswers, or OK (Escape) once they are used up.
    bool showWarningOkOrChoice(const QString &title, const QString &text, const QString &secondText,
                               bool defaultOk) override
    {
        return recordOkOrChoice(QStringLiteral("warning"), title, text, secondText, defaultOk);
    }
    bool showCriticalOkOrChoice(const QString &title, const QString &text, const QString &secondText,
                                bool defaultOk) override
    {
        return recordOkOrChoice(QStringLiteral("critical"), title, text, secondText, defaultOk);
    }

    // Records the request and answers with the next scripted answer, or with nothing chosen
    // once the script is used up.
    QStringList getFileNames(QWidget *, const QString &caption, const QString &filter, const QString &folder,
                             int mode, const QString &fileName, const QString &suffix) override
    {
        fileRequests.append({caption, filter, folder, mode, fileName, suffix});
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    }

    // Records the request; with a scripted answer it is accepted with that name and box
    // value, else cancelled (nothing changed).
    int getTargetFilename(const QString &title, const QString &label, int maxLength,
                          QByteArray &fileName, bool &overwrite, bool filesCheckable) override
    {
        targetRequests.append({title, label, maxLength, fileName, overwrite, filesCheckable});
        if (targetAnswers.isEmpty())
            return 0;
        const TargetAnswer answer = targetAnswers.takeFirst();
        fileName = answer.fileName;
        // A greyed-out box cannot be changed, so it answers what it was given.
        overwrite = filesCheckable ? answer.overwrite : overwrite;
        return 1;
    }

    // Records the request; with a scripted answer it is accepted with that text, as given
    // (the caller keeps to the limit), else cancelled.
    bool getName(const QString &title, const QString &label, int maxLength, QString &name) override
    {
        nameRequests.append({title, label, maxLength, name});
        if (nameAnswers.isEmpty())
            return false;
        name = nameAnswers.takeFirst();
        return true;
    }
    struct NameRequest
    {
        QString title;
        QString label;
        int maxLength = 0;
        QString name;
        bool operator==(const NameRequest &) const = default;
    };
    QList<NameRequest> nameRequests;
    QStringList nameAnswers;

    struct TargetRequest
    {
        QString title;
        QString label;
        int maxLength = 0;
        QByteArray fileName;
        bool overwrite = false;
        bool filesCheckable = false;
        bool operator==(const TargetRequest &) const = default;
    };
    struct TargetAnswer
    {
        QByteArray fileName;
        bool overwrite = false;
    };
    QList<TargetRequest> targetRequests;
    QList<TargetAnswer> targetAnswers;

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
    QList<bool> okOrChoiceAnswers;
    QList<QStringList> fileAnswers;
    QList<FileRequest> fileRequests;

private:
    void recorded(const Shown &s)
    {
        shown.append(s);
        if (onWarning && s.icon == QStringLiteral("warning"))
            onWarning();
    }

    bool recordIconMessage(const QString &icon, const QString &title, const QString &text,
                           bool askYesNo, bool defaultYes)
    {
        Shown s{icon, title, text};
        if (askYesNo) {
            s.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
            s.defaultButton = defaultYes ? s.buttons.first() : s.buttons.last();
        }
        recorded(s);
        if (!askYesNo)
            return true;
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
    }

    // The default button as the real box picks it: 0 the first, 1 the third, 2 the second,
    // none for any other value.
    int recordThreeChoice(const QString &icon, const QString &title, const QString &text,
                          const QStringList &buttons, int defaultChoice)
    {
        QString defaultButton;
        if (defaultChoice == 0)
            defaultButton = buttons[0];
        else if (defaultChoice == 1)
            defaultButton = buttons[2];
        else if (defaultChoice == 2)
            defaultButton = buttons[1];
        recorded({icon, title, text, buttons, defaultButton});
        constexpr int kClosed = 2;
        return choiceAnswers.isEmpty() ? kClosed : choiceAnswers.takeFirst();
    }

    bool recordOkOrChoice(const QString &icon, const QString &title, const QString &text,
                          const QString &secondText, bool defaultOk)
    {
        const QStringList buttons = {QStringLiteral("Ok"), secondText};
        recorded({icon, title, text, buttons, defaultOk ? buttons[0] : buttons[1]});
        return okOrChoiceAnswers.isEmpty() ? true : okOrChoiceAnswers.takeFirst();
    }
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
