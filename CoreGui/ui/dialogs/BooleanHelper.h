#pragma once
// Tools > Boolean Assistant: tries union, intersection and the two differences of the first two
// selected shapes (A and B) at once, on a click or while the pointer rests on a button, keeping
// at most one result; OK keeps it, Cancel takes it back. Modal, made and run by the main window,
// which it works through. GUI thread only.

#include "ui/dialogs/TrialUndoStep.h"

#include <QDialog>
#include <QList>

class HoverPushButton;
class MainWindow;
class QDialogButtonBox;
class QLabel;
class Shape;

class BooleanHelper : public QDialog
{
    Q_OBJECT

public:
    // Hover previews run a full operation and an undo each; from this many path primitives of
    // A and B together they are off and only clicks apply.
    static constexpr int kHoverPrimitiveLimit = 1500;

    // Operation numbers of the current operation.
    enum Operation { None = 0, Union = 1, Intersection = 2, AMinusB = 3, BMinusA = 4 };

    explicit BooleanHelper(MainWindow *window);

    int currentOperation() const { return currentOp; }
    bool isApplied() const { return applied; }
    bool hoverPreview() const { return hoverPreviewOn; }

    HoverPushButton *pbUnion = nullptr;
    HoverPushButton *pbIntersection = nullptr;
    HoverPushButton *pbDiff1 = nullptr;
    HoverPushButton *pbDiff2 = nullptr;
    HoverPushButton *pbReset = nullptr;
    QLabel *instruction = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void doUnion();
    void doUnion_hover();
    void doIntersection();
    void doIntersection_hover();
    void doDifference1();
    void doDifference1_hover();
    void doDifference2();
    void doDifference2_hover();
    void doReset();
    void doReset_hover();
    void on_BooleanHelper_rejected();
    void on_BooleanHelper_finished(int result);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void apply(Operation op);
    void checkOnly(HoverPushButton *checked);

    MainWindow *mainWindow;
    bool applied = false;
    bool hoverPreviewOn = false;
    Operation currentOp = None;
    bool firstShow = true;
    QList<Shape *> startSelection;
    QList<Shape *> swappedPair;
    TrialUndoStep step;
};
