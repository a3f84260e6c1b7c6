#pragma once
// The main-window services the design view and its tools use. The view holds a pointer to one
// that its owner installs and removes; with none installed, the view talks to a host that
// answers "no main window" and ignores every request, so a tool torn down late reaches nothing.

#include "core/geometry/Rect2.h"

#include <QString>

class ViewHost
{
public:
    virtual ~ViewHost() = default;

    // False only for the stand-in host that answers while no main window is installed.
    virtual bool hasMainWindow() const { return false; }
    // Set during long operations (job output); the view's timer then idles.
    virtual bool isBusy() const { return false; }
    // Whether the main window is the active window; an inactive one animates at half rate.
    virtual bool isActiveWindow() const { return true; }
    // The cursor-position label of the status bar.
    virtual void setCursorPositionText(const QString &text) { (void)text; }
    // The "Save Background Capture" action follows whether the view has an overlay image.
    virtual void setSaveBackgroundCaptureEnabled(bool on) { (void)on; }
    // Makes `id` the current tool through the main window's tool selection.
    virtual void selectTool(int id) { (void)id; }
    // Deletes the selected shapes as one undo step (the Delete and Backspace keys).
    virtual void deleteSelection() {}
    // Brings the selection-dependent tool-bar fields and actions up to date.
    virtual void refreshSelectionControls() {}
    // Triggers the "Frame Selection" action (a middle-button double click).
    virtual void triggerFrameSelection() {}
    // Sizes every tool bar, the current tool's own included.
    virtual void applyToolButtonSize(int size) { (void)size; }
    // Whether the high-resolution display mode was chosen at start-up.
    virtual bool highResolutionMode() const { return false; }

    // The "Start From" choice of the job placement: 2 is absolute coordinates.
    virtual int startFromMode() const { return 0; }
    // The bounds of what the job would output; false when it outputs nothing.
    virtual bool jobBounds(Rect2 &out) const
    {
        (void)out;
        return false;
    }

    // The highlighted status message of the tools; `success` picks the success style over the
    // information style.
    virtual void showHighlitMessage(const QString &text, bool success)
    {
        (void)text;
        (void)success;
    }
    // Clears the highlighted status message.
    virtual void clearHighlitMessage() {}

    // The stand-in host.
    static ViewHost &none();
};
