#pragma once
// The message boxes the model reports user-facing failures through. The base shows nothing
// (the caller has written its log line already); the main window installs the boxes it draws
// while it lives, and a test installs a recording stand-in. Installed boxes are not owned
// here. GUI thread only.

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
    // The two questions below: without installed boxes nobody can answer, and the caller goes
    // on as if the user had (the base answers the first button), so that tools and tests
    // that install none work as they did before the question was added.
    // A modal warning; with askYesNo it has Yes and No buttons, Yes the default when
    // defaultYes, and answers true for Yes. The base answers true.
    virtual bool showWarningMessage(const QString &title, const QString &text, bool askYesNo,
                                    bool defaultYes);
    // A modal warning with three buttons in this order; answers 0, 1 or 2 by button, 2 for
    // Escape and closing. defaultChoice 1 makes the third button the default, any other value
    // the first. The base answers 0.
    virtual int showWarningThreeChoice(const QString &title, const QString &text,
                                       const QString &first, const QString &second,
                                       const QString &third, int defaultChoice);

    // The program's file dialog: mode 0 opens one existing file, 1 several, 2 chooses a file to
    // save; fileName is the proposed name and suffix the default suffix. The chosen paths,
    // empty when cancelled (the base chooses nothing).
    enum FileDialogMode : int { OpenOneFile = 0, OpenFiles = 1, SaveFile = 2 };
    virtual QStringList getFileNames(QWidget *parent, const QString &caption, const QString &filter,
                                     const QString &folder, int mode, const QString &fileName,
                                     const QString &suffix);

    // The installed boxes; the silent base while none are.
    static MessageBoxes &installed();
    // Installs boxes (null puts the silent base back); the owner installs null before it goes.
    static void install(MessageBoxes *boxes);
};
