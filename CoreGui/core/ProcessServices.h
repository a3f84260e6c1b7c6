#pragma once
// Process-wide services shared by several parts of the program: keeping the system awake
// while a job runs, raising the system timer resolution while a connection is in use,
// the user's documents folder and the display power notifications of the main window.

#include <QString>
#include <QWindow>

// False while a job runs (raises the timer period to 5 ms and asks the system to stay
// awake), true afterwards. Allow sleep again from the thread that disallowed it.
void setSystemSleepAllowed(bool allowed);

// Counted: the first acquire raises the timer period to 4 ms, the last release drops it.
// Acquires and releases come in pairs; a release without an acquire is ignored.
void holdTimerResolution(bool acquire);

// The user's writable documents folder, created (with its parents) when missing. A folder
// that cannot be created is returned all the same: the writer that needs it reports the failure.
QString documentsFolder();
// The replacement documentsFolder applies to the platform's location: "<untitled>"
// (or its translation) becomes the product name.
QString documentsFolderFrom(const QString &location);

// Registers the window for display power notifications once; unregister forgets it.
void registerPowerNotifications(WId window);
void unregisterPowerNotifications();
