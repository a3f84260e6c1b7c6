#pragma once
// The message boxes the model reports user-facing failures through. The base shows nothing
// (the caller has written its log line already); the main window installs the boxes it draws
// while it lives, and a test installs a recording stand-in. Installed boxes are not owned
// here. GUI thread only.

class QString;

class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    // A modal box with the critical icon and one OK button.
    virtual void showCriticalMessage(const QString &title, const QString &text);

    // The installed boxes; the silent base while none are.
    static MessageBoxes &installed();
    // Installs boxes (null puts the silent base back); the owner installs null before it goes.
    static void install(MessageBoxes *boxes);
};
