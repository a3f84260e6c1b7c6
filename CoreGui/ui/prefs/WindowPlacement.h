#pragma once

class AppPrefs;
class QMainWindow;

// The main window's first show: the saved dock and tool-bar state, position, size and the
// maximised flag come back from the preferences, unless Shift is held at that moment or the
// saved size is not valid; a position that lies on no attached screen leaves the window where
// the system puts it, size included. The current device's dock states follow in every case.
// Later shows only log. firstShowPending is the window's flag and is cleared here.
void restoreMainWindowLayout(QMainWindow &window, const AppPrefs &prefs, bool &firstShowPending);
