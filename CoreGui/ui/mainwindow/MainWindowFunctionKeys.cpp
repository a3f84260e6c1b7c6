// The function keys: F1 to F4 as window-wide shortcuts, and the context help F1 or F4 opens.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "laser/Protocol.h"

#include <QKeySequence>
#include <QShortcut>

namespace {

bool galvoDevice()
{
    return appGlobals.protocol && appGlobals.protocol->IsGalvo();
}

} // namespace

void MainWindow::createFunctionKeys()
{
    f1Shortcut = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f2Shortcut = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f3Shortcut = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f4Shortcut = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f1Shortcut, &QShortcut::activated, this, &MainWindow::f1_action_triggered);
    connect(f2Shortcut, &QShortcut::activated, this, &MainWindow::f2_action_triggered);
    connect(f3Shortcut, &QShortcut::activated, this, &MainWindow::f3_action_triggered);
    connect(f4Shortcut, &QShortcut::activated, this, &MainWindow::f4_action_triggered);
}

// A galvo's operator frames with F1 and starts with F2, hands on the machine; help moves to F4.
void MainWindow::f1_action_triggered()
{
    if (galvoDevice())
        openGalvoFrameDialog();
    else
        help_action_triggered();
}

void MainWindow::f2_action_triggered()
{
    if (galvoDevice())
        on_pbStart_clicked();
}

void MainWindow::f4_action_triggered()
{
    if (galvoDevice())
        help_action_triggered();
}
