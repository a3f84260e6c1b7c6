#pragma once
// The modal "Focus Test": a row of short lines, each cut at its own Z height between a start and
// an end, each labelled with its height, run on the laser without entering the document. Built,
// run and destroyed by the main window, which sets `protocol`, `device` and `mainWindow` (none
// owned, any may be null) before showing it. The test's values are kept per device. GUI thread
// only.

#include "core/geometry/Rect2.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CutSetting;
class DeviceDefinition;
class KFFont;
class MainWindow;
class Protocol;
class QShowEvent;
class Shape;
class Ui_FocusTest;

class FocusTest : public QDialog
{
    Q_OBJECT
public:
    static constexpr char kLabelFontPath[] = ":/res/fonts/SingleLine.SHX";

    explicit FocusTest(QWidget *parent = nullptr);
    ~FocusTest() override;

    Ui_FocusTest *form() const { return ui.get(); }

    Protocol *protocol = nullptr;
    DeviceDefinition *device = nullptr;
    MainWindow *mainWindow = nullptr; // the job functions; null: no job runs
    bool firstShow = true;

    // The last pattern, both lists owned: line 0, label 0, line 1, ... and the settings they
    // point at, line 0's, label 0's (high-power mode only), line 1's, ...
    std::vector<std::unique_ptr<Shape>> patternShapes;
    std::vector<std::unique_ptr<CutSetting>> patternSettings;
    QList<Shape *> patternShapeList() const;

    // A new pattern from the form's values in place of the last one; its bounds.
    Rect2 buildPattern();
    void clearPattern();
    // The shapes as job jobKind (1 start, 3 save the job file, 4 preview) with the options that
    // would change a test pattern switched off for the run.
    void runPattern(const QList<Shape *> &shapes, const Rect2 &bounds, int jobKind);

    // The label of a line whose negated Z value in display units is n, after a label whose
    // whole part was previousWhole (none before the first); whole receives this one's.
    static QString labelText(float n, bool first, int previousWhole, bool inches, int &whole);

public slots:
    void on_pbPreview_clicked();
    void on_pbStart_clicked();
    void on_pbSave_clicked();
    void on_pbFrame_clicked();
    void on_FocusTest_accepted();
    void on_cbHighPowerLaser_stateChanged(int state);

protected:
    void showEvent(QShowEvent *event) override;
    // Where the labels' single-line font is read from.
    virtual QString labelFontPath() const;

private:
    void firstShowSetup();
    void applyStepsLimit(bool highPower);
    // The label font and its height in mm.
    KFFont labelFont(float &height) const;
    void buildAndRun(int jobKind);

    std::unique_ptr<Ui_FocusTest> ui;
};
