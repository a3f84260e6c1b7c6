#pragma once
// Arrange > Alignment Tools: the main window's seven alignment commands as large buttons. A press,
// or the pointer resting on a button, aligns the selection at once, taking the previous
// alignment back first; OK keeps the last one, Cancel takes it back. Modal, made and run by the
// main window, whose commands it runs. GUI thread only.

#include "ui/dialogs/TrialUndoStep.h"

#include <QDialog>

class HoverPushButton;
class MainWindow;
class QDialogButtonBox;
class QLabel;

class AlignToolsHelper : public QDialog
{
    Q_OBJECT

public:
    // The current alignment's numbers.
    enum Alignment { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4, Centers = 5, VCenters = 6, HCenters = 7 };
    static constexpr int kMaxButtonHeight = 110;

    explicit AlignToolsHelper(MainWindow *window);

    int currentAlignment() const { return current; }
    bool isApplied() const { return applied; }

    HoverPushButton *pbAlignTop = nullptr;
    HoverPushButton *pbAlignHCenter = nullptr;
    HoverPushButton *pbAlignBottom = nullptr;
    HoverPushButton *pbAlignLeft = nullptr;
    HoverPushButton *pbAlignVCenter = nullptr;
    HoverPushButton *pbAlignRight = nullptr;
    HoverPushButton *pbAlignCenter = nullptr;
    QLabel *instruction = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void doAlignTop();
    void doAlignBottom();
    void doAlignLeft();
    void doAlignRight();
    void doAlignCenter();
    void doAlignHCenter();
    void doAlignVCenter();
    void on_AlignToolsHelper_rejected();

private:
    void buildForm();
    void apply(Alignment alignment, void (MainWindow::*command)());

    MainWindow *mainWindow;
    bool applied = false;
    Alignment current = None;
    TrialUndoStep step;
};
