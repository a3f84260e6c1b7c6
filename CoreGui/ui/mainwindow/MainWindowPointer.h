#pragma once
// The process-wide reference to the one main window: the main window sets it when it is
// constructed and clears it in its destructor, so it is null before the window exists and
// after it is gone. Not owned. GUI thread only.

class EditWindow;
class QMainWindow;

extern QMainWindow *theMainWindow;
// The main window's design view, set right after its form exists; null without a window.
extern EditWindow *theEditWindow;
