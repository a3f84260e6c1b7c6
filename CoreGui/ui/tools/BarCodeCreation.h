#pragma once
// A bar code the bar code tool has just created, waiting for its dialog to close: it records
// the creation as one undo step and later settles it by the dialog's result. It keeps the
// step's identity, so an undo or redo made from the main window while the dialog is open is
// never mistaken for the creation. Held by the main window while the dialog runs.

#include <QPointer>

#include <memory>

class BarCodeShape;
class BarCodeWidget;
class UndoNode;

class BarCodeCreation
{
public:
    static constexpr const char *kUndoName = "Create Bar Code";

    // Adds `shape` (not yet in the document) and selects it, as one undo step on the global
    // stack; the creation then follows that step.
    static std::unique_ptr<BarCodeCreation> record(BarCodeShape *shape);
    ~BarCodeCreation();

    BarCodeCreation(const BarCodeCreation &) = delete;
    BarCodeCreation &operator=(const BarCodeCreation &) = delete;

    // The dialog whose values an accepted close copies into the bar code.
    void setDialog(BarCodeWidget *widget);

    // The dialog's close. Accepted: the dialog's content and settings go into the bar code,
    // while it is in the document. Cancelled: the creation step is undone and can no longer be
    // redone when it is the newest step; otherwise the history is left as it is and a bar code
    // still in the document leaves it through a delete step of its own.
    void close(bool accepted);

    // True while the creation step exists and is the step undo would take next.
    bool creationIsNewestStep() const;
    // True while the bar code is a top-level shape of the document. Compares addresses only:
    // the bar code may have been freed with its step meanwhile.
    bool barCodeInDocument() const;

    BarCodeShape *barCode() const { return shape; }

private:
    BarCodeCreation() = default;

    BarCodeShape *shape = nullptr; // not owned; valid only while barCodeInDocument()
    const UndoNode *step = nullptr; // compared, never followed
    // Cleared when the step is destroyed, so a later step at the same address is not it.
    std::shared_ptr<bool> stepAlive;
    QPointer<BarCodeWidget> dialog;
};
