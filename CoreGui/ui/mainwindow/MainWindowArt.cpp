// The art library dock on the window's side: built once with the window, hidden in the left
// dock area; it follows the preferences and the selection, is read again when the window comes
// back to the front, and its dragged graphics are pasted where they are dropped.
#include "ui/mainwindow/MainWindow.h"

#include "ui/art/ArtBrowser.h"
#include "ui/art/ArtLibrary.h"
#include "ui/mainwindow/DockRegistry.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>

namespace {

const QString kArtBrowserDockKey = QStringLiteral("DockState_ArtBrowser");
const QString kArtDragMime = QStringLiteral("application/x-qabstractitemmodeldatalist");

} // namespace

void MainWindow::createArtBrowserDock()
{
    artBrowserDock = new ArtBrowser(nullptr);
    dockRegistry.docks.insert(kArtBrowserDockKey, artBrowserDock);
    dockRegistry.dockDefaults.insert(kArtBrowserDockKey, false);
    // The registry outlives the window; a dock state saved later must not reach a dead dock.
    ArtBrowser *dock = artBrowserDock;
    connect(artBrowserDock, &QObject::destroyed, this, [dock] {
        if (dockRegistry.docks.value(kArtBrowserDockKey) == dock)
            dockRegistry.docks.remove(kArtBrowserDockKey);
    });
    addDockWidget(Qt::LeftDockWidgetArea, artBrowserDock);
    artBrowserDock->hide();
}

void MainWindow::reloadArtLibraries()
{
    if (artBrowserDock)
        artBrowserDock->loadLibraries();
}

void MainWindow::setArtSelectionAvailable(bool available)
{
    if (artBrowserDock)
        artBrowserDock->setShapesSelected(available);
}

QObject *MainWindow::dragSourceOf(const QDropEvent *event) const
{
    return event->source();
}

bool MainWindow::isArtDrag(const QDropEvent *event) const
{
    const QMimeData *data = event->mimeData();
    return data && data->hasFormat(kArtDragMime) && artBrowserDock &&
           artBrowserDock->isContentList(dragSourceOf(event));
}

void MainWindow::reloadChangedArtLibraries()
{
    statusBar()->showMessage(tr("Checking for modified art libraries..."));
    if (artBrowserDock && ArtLibrary::reloadChanged())
        artBrowserDock->refreshGraphics();
    statusBar()->clearMessage();
}
