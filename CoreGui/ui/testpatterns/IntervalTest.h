#pragma once
// The modal "Interval Test": a grid of squares, each filled (plainly or as a dithered grey
// ramp) at its own line interval between a minimum and a maximum and labelled with it, run on
// the laser without entering the document. Its values are kept per device. Built, run and
// destroyed by the main window, which sets `device` and `mainWindow`. GUI thread only.

#include "core/geometry/Rect2.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class CutSetting;
class DeviceDefinition;
class KFFont;
class MainWindow;
class QShowEvent;
class Shape;
class Ui_IntervalTest;

class IntervalTest : public QDialog
{
    Q_OBJECT
public:
    // The device keys of the dialog's values (lengths in mm, the speed in mm/s).
    static constexpr char kMinIntervalKey[] = "IntervalTest_MinInterval";
    static constexpr char kMaxIntervalKey[] = "IntervalTest_MaxInterval";
    static constexpr char kSpeedKey[] = "IntervalTest_Speed";
    static constexpr char kPowerKey[] = "IntervalTest_Power";
    static constexpr char kStepsKey[] = "IntervalTest_Steps";
    static constexpr char kSizeKey[] = "IntervalTest_Size";
    // The picture of the dithered squares.
    static constexpr char kGradientPath[] = ":/res/icons/HorizontalGradient.png";
    // Squares to a row of the grid.
    static constexpr int kSquaresPerRow = 5;

    explicit IntervalTest(QWidget *parent = nullptr);
    ~IntervalTest() override;

    Ui_IntervalTest *form() const { return ui.get(); }

    DeviceDefinition *device = nullptr; // the current device; not owned, may be null
    MainWindow *mainWindow = nullptr;   // the job entry points; null: nothing is run
    bool firstShow = true;

    // The last pattern, owned: the settings in priority order, and the shapes (square 0,
    // label 0, square 1, ...) pointing at them. Replaced by every buildPattern.
    std::vector<std::unique_ptr<CutSetting>> patternSettings;
    std::vector<std::unique_ptr<Shape>> patternShapes;

    // Deletes the last pattern and builds a new one from the form; answers its bounds.
    Rect2 buildPattern();
    // Builds the pattern and hands it to the main window with jobKind (1 start, 2 send to
    // memory, 3 save the job file, 4 preview), with the optimisation, laser position and
    // simple mode preferences off meanwhile.
    void runPattern(int jobKind);
    // The label of an interval of mm millimetres in the display units: two decimals in
    // millimetres, four in inches, always with a full stop.
    static QString intervalLabel(float mm);

public slots:
    void on_IntervalTest_accepted();
    void on_pbPreview_clicked();
    void on_pbFrame_clicked();
    void on_pbStart_clicked();
    void on_pbSave_clicked();
    void on_pbSend_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearPattern();
    KFFont labelFont() const;

    std::unique_ptr<Ui_IntervalTest> ui;
};
