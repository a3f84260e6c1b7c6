#pragma once
// The docking command: slides the selected shapes left, right, up or down until each meets
// another shape, one that has already stopped, or the work-area edge, keeping the "DockPadding"
// gap, and records the moves as one undo step. Two progress windows can cancel it; tests pass
// their own. GUI thread only.

#include "document/shapeops/DockGeometry.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class ProtocolMsgCallback;
class Shape;

// One progress window as the command polls it.
class DockProgress
{
public:
    virtual ~DockProgress() = default;
    virtual void setValue(int value) = 0;
    virtual bool wasCanceled() = 0;
};

// Opens the command's progress windows.
class DockDialogs
{
public:
    virtual ~DockDialogs() = default;
    // A window-modal window with the label, a "Cancel" button and the range 0..maximum.
    virtual std::unique_ptr<DockProgress> open(const QString &label, int maximum) = 0;
};

// Docks the selection (in selection order) in a direction code (Dock::TowardPlusX, ...). The
// status texts go to messages; null: the main window. Null dialogs: progress windows over
// the main window (without a parent before it exists).
void dockShapes(const QList<Shape *> &selection, int32_t direction, DockDialogs *dialogs = nullptr,
                ProtocolMsgCallback *messages = nullptr);
// The main window's four commands: the selection, in the direction the view's mirroring gives.
void dockSelection(Dock::Command command);
