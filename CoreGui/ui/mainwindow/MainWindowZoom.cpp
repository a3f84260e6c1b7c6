// The Window menu's zoom commands: each moves the design view, none touches the document.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/mainwindow/FrameSelectionRect.h"
#include "ui/view/EditWindow.h"

namespace {

// One Zoom In step and its undoing: Zoom Out after Zoom In puts the view back.
constexpr float kZoomInFactor = 1.25f;
constexpr float kZoomOutFactor = 0.8f;

} // namespace

void MainWindow::on_actionZoom_to_Page_triggered()
{
    if (!ewEdit)
        return;
    const Point2 size = appGlobals.workspace.workspaceSize;
    ewEdit->zoomToRect({0.0f, 0.0f}, size);
}

void MainWindow::on_actionZoom_In_triggered()
{
    if (ewEdit)
        ewEdit->zoomBy(kZoomInFactor);
}

void MainWindow::on_actionZoom_Out_triggered()
{
    if (ewEdit)
        ewEdit->zoomBy(kZoomOutFactor);
}

void MainWindow::on_actionFrame_Selection_triggered()
{
    if (!ewEdit)
        return;
    const Rect2 r = frameSelectionRect(selection.shapes, appGlobals.document, appGlobals.workspace.workspaceSize);
    ewEdit->zoomToRect(r.minCorner(), r.maxCorner());
}
