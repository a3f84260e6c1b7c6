#include "ui/mainwindow/MainWindow.h"

bool MainWindow::importProjectShapes(const QString &path, const QPointF &point, bool recordUndo,
                                     bool quiet)
{
    // No translator is wired to the window yet: nothing is imported.
    Q_UNUSED(path);
    Q_UNUSED(point);
    Q_UNUSED(recordUndo);
    Q_UNUSED(quiet);
    return false;
}
