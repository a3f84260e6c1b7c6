#pragma once
// For window tests whose layout needs a desktop's room: the offscreen platform's one screen is
// 800 x 600, on which the main window tabs its docks and keeps inside the screen. Called before
// the application object exists (from a namespace-scope constant of the test file), this gives
// the offscreen platform one screen of 1920 x 1080 at its usual 96 dpi instead. Any other
// platform (a run under xvfb-run) is left as it is.

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

inline bool useDesktopOffscreenScreen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false;
    return qputenv("QT_QPA_PLATFORM",
                   QByteArray("offscreen:configfile=") + KF_TEST_DATA_DIR "/offscreen-desktop-screen.json");
}

} // namespace testsupport
