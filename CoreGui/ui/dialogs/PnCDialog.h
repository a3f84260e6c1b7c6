#pragma once
// The print-and-cut wizard: one button per step, each running the main window's own command
// (the two targets, the two alignments). Shown by the main window as its modeless dialog and
// deleted by it once closed; it holds no state of its own.

#include <QDialog>

class MainWindow;
class QPushButton;

class PnCDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PnCDialog(MainWindow *parent);

    QPushButton *firstTargetButton = nullptr;
    QPushButton *secondTargetButton = nullptr;
    QPushButton *alignButton = nullptr;
    QPushButton *alignNoScalingButton = nullptr;
    QPushButton *closeButton = nullptr;

private:
    MainWindow *window = nullptr;
};
