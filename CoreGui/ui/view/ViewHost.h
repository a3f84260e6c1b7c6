#pragma once
// The main-window services the design view and its tools use. The view holds a pointer to one
// that its owner installs and removes; with none installed, the view talks to a host that
// answers "no main window" and ignores every request, so a tool torn down late reaches nothing.

#include "core/geometry/Rect2.h"

#include <QString>

#include <memory>

class BarCodeCreation;
class BarCodeWidget;
class QToolBar;
class TextShape;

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

    // The tools' requests of the main window (each a no-op by default): the status label's
    // highlighted message (`success` picks the success style over the information style),
    // and clearing it again.
    virtual void showHighlitMessage(const QString &text, bool success = false)
    {
        (void)text;
        (void)success;
    }
    virtual void clearHighlitMessage() {}
    // Opens the text editor for the one selected text (the dialog when `dialog`, else in place).
    virtual void editSelectedText(bool dialog) { (void)dialog; }
    // Opens the bar code editor for the one selected bar code.
    virtual void editSelectedBarCode() {}
    // The align, flip and centre commands the selection tool's letter keys run.
    enum class SelectionCommand { AlignBottom, AlignVCenters, AlignHCenters, FlipHorizontal, AlignLeft,
                                  MoveToPageCenter, AlignRight, AlignTop, FlipVertical };
    virtual void runSelectionCommand(SelectionCommand command) { (void)command; }
    // Gives the current tool's own tool bar a row of its own in the top tool bar area; the
    // main window parents it. The stand-in leaves it to the tool.
    virtual void addToolBarRow(QToolBar *toolBar) { (void)toolBar; }
    // The fillet tool's "Radius:" entry: shown while that tool is current; its value in mm
    // (0 while there is no entry).
    virtual void showFilletRadius(bool show) { (void)show; }
    virtual float filletRadius() const { return 0.0f; }

    // Whether the main window's one modeless dialog is open; the bar code tool ignores input then.
    virtual bool modelessDialogOpen() const { return false; }
    // Runs the bar code tool's dialog on its new bar code as the modeless dialog, and hands
    // the dialog's result to `creation` when it closes. The stand-in drops both, leaving the
    // bar code as it was created.
    virtual void showBarCodeDialog(BarCodeWidget *dialog, std::unique_ptr<BarCodeCreation> creation);

    // Typing text in the view. A new text with the text options' font and settings, owned by
    // the caller; by default the preferences' default font and height.
    virtual TextShape *createTextShape();
    // Shows the text's properties in the text options (their defaults for null).
    virtual void setCurrentTextShape(TextShape *text, bool existing)
    {
        (void)text;
        (void)existing;
    }
    // The design view's request: 1 while text is typed into it, which gives it the whole
    // keyboard; 0 gives the keyboard back.
    virtual void setViewRequest(int request) { (void)request; }
    // Counts every layer's shapes again from the document (a tool that moved shapes without
    // the counting commands).
    virtual void recountLayerUse() {}

    // The stand-in host.
    static ViewHost &none();
};
