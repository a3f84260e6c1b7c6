/*
 * Builds a column of five buttons and connects four of them straight to slots of the main window,
 * so the work on targets and alignment happens there and this dialog only passes clicks on; the
 * fifth ends the dialog through accept().
 */
#include "ui/dialogs/PnCDialog.h"

#include "ui/mainwindow/MainWindow.h"

#include <QPushButton>
#include <QVBoxLayout>

PnCDialog::PnCDialog(MainWindow *parent)
    : QDialog(parent), window(parent)
{
    setObjectName(QStringLiteral("PnCDialog"));
    setWindowTitle(tr("Print and Cut"));
    auto *layout = new QVBoxLayout(this);
    const auto addButton = [&](const char *name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would
        // then press one of them.
        button->setAutoDefault(false);
        layout->addWidget(button);
        return button;
    };
    firstTargetButton = addButton("pbFirstTarget", tr("Set First Target"));
    secondTargetButton = addButton("pbSecondTarget", tr("Set Second Target"));
    alignButton = addButton("pbAlign", tr("Align"));
    alignNoScalingButton = addButton("pbAlignNoScaling", tr("Align without scaling"));
    closeButton = addButton("pbClose", tr("Close"));

    // Qt drops these connections when either end is destroyed, so none has to be undone.
    connect(firstTargetButton, &QPushButton::clicked, window, &MainWindow::setFirstTarget);
    connect(secondTargetButton, &QPushButton::clicked, window, &MainWindow::setSecondTarget);
    connect(alignButton, &QPushButton::clicked, window, &MainWindow::alignOutputToTargets);
    connect(alignNoScalingButton, &QPushButton::clicked, window, &MainWindow::alignOutputToTargetsNoScaling);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}
