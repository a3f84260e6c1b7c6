#pragma once
// The nine-point galvo lens calibration: with the galvo put in its neutral state (no
// correction, a 100 mm field) it frames and marks the built-in test box, asks which of eight
// mirror and rotation images matches the mark, takes twelve distances measured on it, has the
// correction solver compute scale, bulge and trapezoid for both galvos, shows them and on Done
// writes them, the axis assignment and signs and the (possibly enlarged) field into the
// current device. Results the galvo settings cannot hold are shown as such and not written.
// The galvo's own settings are read back when the wizard goes, whatever its end. GUI thread.

#include "laser/galvo/GalvoCorrectionSolver.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWizard>

#include <memory>

class CutSetting;
class LaserDocument;
class MainWindow;
class Protocol_Galvo;
class QPainter;
class Shape;
class Ui_GalvoCorrectionWizard;
struct Point2;

class GalvoCorrectionWizard : public QWizard
{
    Q_OBJECT
public:
    // Orientation bits: the mark mirrored left to right, top to bottom, the axes exchanged.
    static constexpr int kMirror1 = 1;
    static constexpr int kMirror2 = 2;
    static constexpr int kSwapped = 4;
    // The test drawing's side and the neutral field it covers, in millimetres.
    static constexpr float kDrawingSide = 100.0f;
    // What the galvo settings accept.
    static constexpr float kMinScale = 0.01f;
    static constexpr float kMaxScale = 1.99f;
    static constexpr float kMinFactor = 0.875f;
    static constexpr float kMaxFactor = 1.125f;

    // parent: the main window, which runs the test job; any other parent (or none) marks nothing.
    explicit GalvoCorrectionWizard(QWidget *parent = nullptr);
    ~GalvoCorrectionWizard() override;

    Ui_GalvoCorrectionWizard *form() const { return ui.get(); }

    // 10 x int(round(field x 0.85 / 10 + 0.5)).
    static int suggestedBox(float field);
    static QPixmap orientedPixmap(const QPixmap &source, bool swap, bool mirror1, bool mirror2);
    int orientationCode() const;

    // The built-in test project; a test points it elsewhere.
    QString patternPath = QStringLiteral(":/res/misc/GalvoCalibration.kfpj2");

    float fieldSize = 300.0f;
    float boxSize = 280.0f;
    // The pattern of the last Frame or Start, its top-level shapes in order, and its layer.
    std::unique_ptr<LaserDocument> testDocument;
    QList<Shape *> testShapes;
    std::unique_ptr<CutSetting> testCutSetting;
    GalvoCorrectionSolver solver;
    // Whether the last solve gave results; what makes them unusable (empty when they are).
    bool solved = false;
    QString problem;

    // Loads a fresh copy of the pattern and places it for the box; false (nothing loaded) when
    // the pattern cannot be read.
    bool buildTestJob();
    void solveMeasurements();
    void showResults();
    void updateFieldLabels();
    void applyResults();
    // The field and the two scales as Done would write them.
    void maximizedField(float &field, float &scaleX, float &scaleY) const;

private slots:
    void on_sbFieldSize_valueChanged(int value);
    void on_sbBoxSize_valueChanged(int value);
    void on_pbFrame_clicked();
    void on_pbStart_clicked();
    void on_pbStop_clicked();
    void on_GalvoCorrectionWizard_currentIdChanged(int id);
    void on_GalvoCorrectionWizard_finished(int result);
    void on_cbMaximizeArea_stateChanged(int state);

private:
    bool loadTestProject();
    static void assignCutSetting(Shape *shape, CutSetting *setting);
    static void drawMeasureArrow(QPainter &painter, Point2 from, Point2 to, int number);
    void showGuide(bool horizontal);
    void showBoxPercent();
    void warnPatternMissing();
    // The current protocol when it is a galvo; null otherwise.
    static Protocol_Galvo *galvo();

    std::unique_ptr<Ui_GalvoCorrectionWizard> ui;
    MainWindow *window = nullptr;
};
