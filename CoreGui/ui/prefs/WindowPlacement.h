#pragma once

class AppPrefs;
class QMainWindow;
class QWidget;

// Height kept free for the title bar and frame the window system adds around a window, which
// are not known before the window is first on the screen.
inline constexpr int kWindowFrameAllowance = 50;

// The main window's first show: the saved dock and tool-bar state, position, size and the
// maximised flag come back from the preferences, unless Shift is held at that moment or the
// saved size is not valid; a position that lies on no attached screen leaves the window where
// the system puts it, size included. The current device's dock states follow in every case.
// Later shows only log. firstShowPending is the window's flag and is cleared here. True when
// the saved layout was applied.
bool restoreMainWindowLayout(QMainWindow &window, const AppPrefs &prefs, bool &firstShowPending);

// Bounds the window's size by the available area of its screen (less its frame, or the frame
// allowance while the frame is not known yet); a window the program placed itself is moved
// into that area, one the system places is left to it. A maximised window is left alone.
void fitWindowToScreen(QWidget &window);
