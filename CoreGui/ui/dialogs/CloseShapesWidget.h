#pragma once
// Edit > Close Selected Paths With Tolerance: joins the gaps of the selection's open paths that are
// no wider than a threshold, applied at once and computed afresh whenever the threshold or the
// mode changes; OK keeps the result, Cancel takes it back. Modal, made and run by the main
// window. GUI thread only.

#include "document/shapeops/CloseShapes.h"
#include "ui/dialogs/TrialUndoStep.h"

#include <QDialog>

class MainWindow;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSlider;

class CloseShapesWidget : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kSliderMax = 200;
    // The threshold in mm is (slider x this) squared: fine steps near zero, 100 mm at the end.
    static constexpr float kSliderStep = 0.05f;

    explicit CloseShapesWidget(MainWindow *window);

    // The threshold of a slider position, in mm.
    static float thresholdFor(int sliderValue);

    bool isApplied() const { return applied; }
    const CloseShapes &closeJob() const { return job; }

    QLabel *thresholdLabel = nullptr;
    QSlider *hsTolerance = nullptr;
    QRadioButton *rbMoveEndsTogether = nullptr;
    QRadioButton *rbJoinWithLine = nullptr;
    QLabel *resultsLabel = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void on_hsTolerance_valueChanged(int value);
    void on_buttonBox_rejected();
    void on_rbMoveEndsTogether_clicked();
    void on_rbJoinWithLine_clicked();

private:
    void buildForm();
    void run();

    CloseShapes job;
    bool applied = false;
    TrialUndoStep step;
};
