#pragma once
// The message boxes the model reports user-facing failures and asks its questions through.
// The base shows nothing (the caller has written its log line already); the start-up code
// installs the boxes that ui/ draws once the application object exists, and a test installs
// a recording stand-in. Installed boxes are not owned here. GUI thread only.

#include <QByteArray>
#include <QStringList>

class QString;
class QWidget;

class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    // A modal box with the critical icon and one OK button.
    virtual void showCriticalMessage(const QString &title, const QString &text);
    // A modal information box; the caller waits until it is closed.
    virtual void showInfoMessage(const QString &title, const QString &text);
    // The questions below: without installed boxes nobody can answer, and the caller goes on
    // as if the user had (the base answers the first button), so that tools and tests that
    // install none work as they did before the question was added.
    // A modal box with the warning (question, success, no) icon; with askYesNo it has Yes and
    // No buttons, Yes the default when defaultYes, Escape answering No, and answers true for
    // Yes; without, one OK button and true. The base answers true.
    virtual bool showWarningMessage(const QString &title, const QString &text, bool askYesNo,
                                    bool defaultYes);
    // The information box with Yes and No buttons, under the rules above; the base answers true.
    virtual bool showInfoQuestion(const QString &title, const QString &text, bool defaultYes);
    virtual bool showQuestionMessage(const QString &title, const QString &text, bool askYesNo,
                                     bool defaultYes);
    virtual bool showSuccessMessage(const QString &title, const QString &text, bool askYesNo,
                                    bool defaultYes);
    virtual bool showPlainMessage(const QString &title, const QString &text, bool askYesNo,
                                  bool defaultYes);
    // A modal box with the warning (question, critical) icon and three buttons in this order;
    // answers 0, 1 or 2 by button, 2 for Escape and closing. The default button by
    // defaultChoice: 0 the first, 1 the third, 2 the second, any other value none. The base
    // answers 0.
    virtual int showWarningThreeChoice(const QString &title, const QString &text,
                                       const QString &first, const QString &second,
                                       const QString &third, int defaultChoice);
    virtual int showQuestionThreeChoice(const QString &title, const QString &text,
                                        const QString &first, const QString &second,
                                        const QString &third, int defaultChoice);
    virtual int showCriticalThreeChoice(const QString &title, const QString &text,
                                        const QString &first, const QString &second,
                                        const QString &third, int defaultChoice);
    // A modal box with the warning (critical) icon, an OK button and a second button labelled
    // secondText, OK the default when defaultOk; answers true for OK and for Escape, false for
    // the second button. The base answers true.
    virtual bool showWarningOkOrChoice(const QString &title, const QString &text,
                                       const QString &secondText, bool defaultOk);
    virtual bool showCriticalOkOrChoice(const QString &title, const QString &text,
                                        const QString &secondText, bool defaultOk);

    // The program's file dialog: mode 0 opens one existing file, 1 several, 2 chooses a file to
    // save; fileName is the proposed name and suffix the default suffix. The chosen paths,
    // empty when cancelled (the base chooses nothing).
    enum FileDialogMode : int { OpenOneFile = 0, OpenFiles = 1, SaveFile = 2 };
    virtual QStringList getFileNames(QWidget *parent, const QString &caption, const QString &filter,
                                     const QString &folder, int mode, const QString &fileName,
                                     const QString &suffix);

    // The prompt for a file name on the controller, at most maxLength characters: shows
    // fileName and the overwrite-by-default box (greyed out unless filesCheckable). Accepted:
    // 1, with fileName as Latin-1 and overwrite as the box was left. Cancelled: 0 with both
    // unchanged. The base answers 0.
    virtual int getTargetFilename(const QString &title, const QString &label, int maxLength,
                                  QByteArray &fileName, bool &overwrite, bool filesCheckable);

    // The installed boxes; the silent base while none are.
    static MessageBoxes &installed();
    // Installs boxes (null puts the silent base back); the owner installs null before it goes.
    static void install(MessageBoxes *boxes);

    // The answer of a box closed by Escape or its title bar where closing is no choice.
    static constexpr int kBoxClosed = -1;
    // showWarningThreeChoice for a question whose third answer must be given on purpose:
    // Escape and closing answer kBoxClosed, not the third button. The base asks
    // showWarningThreeChoice.
    virtual int showWarningThreeChoiceOrClose(const QString &title, const QString &text,
                                              const QString &first, const QString &second,
                                              const QString &third, int defaultChoice);

    // The prompt for a name of at most maxLength characters, showing name selected. Accepted:
    // true with name the entered text. Cancelled: false with name unchanged. The base answers
    // false.
    virtual bool getName(const QString &title, const QString &label, int maxLength, QString &name);
};
