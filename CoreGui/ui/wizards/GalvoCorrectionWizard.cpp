#include "ui/wizards/GalvoCorrectionWizard.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/preview/FrameAdvanced.h"
#include "ui/wizards/Ui_GalvoCorrectionWizard.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTransform>

#include <cmath>

namespace {

enum Page { SizePage = 0, SettingsPage, OrientationPage, HorizontalPage, VerticalPage, ResultsPage };

// The pattern's shapes: the cross, the figure, then the bottom, left, top and right sides.
constexpr int kPatternShapes = 6;
constexpr int kFigure = 1;
constexpr int kFirstSide = 2;
constexpr float kHalf = GalvoCorrectionWizard::kDrawingSide / 2.0f;
constexpr float kDefaultField = 300.0f;
constexpr int kStartDelayMs = 1;
constexpr int kHullFrame = 2;
constexpr int kSendJob = 1;

// The guides' arrows in pixels, distances 1 to 6 of each page.
struct Arrow
{
    Point2 from;
    Point2 to;
};
const Arrow kHorizontalArrows[] = {
    {{39, 35}, {234, 35}},   {{244, 35}, {439, 35}},   {{39, 239}, {234, 239}},
    {{244, 239}, {439, 239}}, {{39, 444}, {234, 444}}, {{244, 444}, {439, 444}},
};
const Arrow kVerticalArrows[] = {
    {{34, 44}, {34, 234}},   {{239, 44}, {239, 234}},   {{444, 44}, {444, 234}},
    {{34, 244}, {34, 434}}, {{239, 244}, {239, 434}}, {{444, 244}, {444, 434}},
};
const QColor kArrowColour(128, 0, 0);
constexpr float kHeadLength = 8.0f;
constexpr float kNumberOffset = 4.0f;
constexpr int kArrowWidth = 2;

bool inRange(float v, float lo, float hi)
{
    return std::isfinite(v) && v >= lo && v <= hi;
}

} // namespace

GalvoCorrectionWizard::GalvoCorrectionWizard(QWidget *parent)
    : QWizard(parent), ui(std::make_unique<Ui_GalvoCorrectionWizard>()), window(qobject_cast<MainWindow *>(parent))
{
    ui->setupUi(this);
    setPixmap(QWizard::BackgroundPixmap, QPixmap(QStringLiteral(":/res/icons/logo-blur.png")));
    setButtonText(QWizard::NextButton, tr("Next", "go to the next page"));

    float field = kDefaultField;
    if (Protocol *protocol = appGlobals.protocol; protocol && protocol->device())
        field = protocol->device()->Width;
    fieldSize = std::round(field);
    boxSize = float(suggestedBox(fieldSize));

    QMetaObject::connectSlotsByName(this);
    {
        const QSignalBlocker block(ui->sbFieldSize);
        ui->sbFieldSize->setValue(int(fieldSize));
    }
    // The box box's slot keeps the box size and the percentage; run it even when the value
    // happens to be the form's own.
    {
        const QSignalBlocker block(ui->sbBoxSize);
        ui->sbBoxSize->setValue(suggestedBox(fieldSize));
    }
    on_sbBoxSize_valueChanged(ui->sbBoxSize->value());

    if (Protocol_Galvo *g = galvo())
        g->ResetGalvoState();

    const QPixmap figure(QStringLiteral(":/res/graphics/OrientationDragon.png"));
    for (int code = 1; code < Ui_GalvoCorrectionWizard::kOrientations; ++code)
        ui->orient[size_t(code)]->setIcon(
            orientedPixmap(figure, code & kSwapped, code & kMirror1, code & kMirror2));
}

GalvoCorrectionWizard::~GalvoCorrectionWizard()
{
    testShapes.clear();
    testDocument.reset();
    testCutSetting.reset();
    // The device's own correction is in force again, whether or not results were applied.
    if (Protocol_Galvo *g = galvo())
        g->LoadSettings();
}

Protocol_Galvo *GalvoCorrectionWizard::galvo()
{
    return dynamic_cast<Protocol_Galvo *>(appGlobals.protocol);
}

int GalvoCorrectionWizard::suggestedBox(float field)
{
    return 10 * int(std::round(field * 0.85f / 10.0f + 0.5f));
}

QPixmap GalvoCorrectionWizard::orientedPixmap(const QPixmap &source, bool swap, bool mirror1, bool mirror2)
{
    QTransform t;
    if (swap) {
        t.rotate(-90.0, Qt::ZAxis);
        t.scale(1.0, -1.0);
    }
    t.scale(mirror1 ? -1.0 : 1.0, mirror2 ? -1.0 : 1.0);
    return source.transformed(t, Qt::FastTransformation);
}

int GalvoCorrectionWizard::orientationCode() const
{
    for (int code = 0; code < Ui_GalvoCorrectionWizard::kOrientations; ++code)
        if (ui->orient[size_t(code)]->isChecked())
            return code;
    return 0;
}

void GalvoCorrectionWizard::on_sbFieldSize_valueChanged(int value)
{
    fieldSize = float(value);
    ui->sbBoxSize->setValue(suggestedBox(fieldSize));
}

void GalvoCorrectionWizard::on_sbBoxSize_valueChanged(int value)
{
    boxSize = float(value);
    showBoxPercent();
}

void GalvoCorrectionWizard::showBoxPercent()
{
    const float percent = fieldSize > 0.0f ? boxSize / fieldSize * 100.0f : 0.0f;
    ui->lblBoxPercent->setText(tr("%1% of field.  (About 85% to 90% is ideal)").arg(double(percent), 0, 'f', 1));
}

// --- The test job ---

void GalvoCorrectionWizard::assignCutSetting(Shape *shape, CutSetting *setting)
{
    if (shape->kind() == int(ShapeKind::Group)) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            assignCutSetting(c, setting);
        return;
    }
    shape->cutSetting = setting;
}

bool GalvoCorrectionWizard::loadTestProject()
{
    testShapes.clear();
    testDocument.reset();
    testCutSetting.reset();
    QFile file(patternPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    auto doc = std::make_unique<LaserDocument>();
    if (!doc->loadProject(&file))
        return false;
    QList<Shape *> shapes;
    for (Shape *s = doc->firstShape(); s; s = s->nextShape())
        shapes.append(s);
    // The placing below moves these six by index: any other pattern is no pattern.
    if (shapes.size() != kPatternShapes)
        return false;
    auto setting = std::make_unique<CutSetting>();
    setting->mainSubLayer().type = CutType::Line;
    // The loaded shapes count as uses of the user's layers; they count on the wizard's own
    // layer instead, which the document releases again when it goes.
    for (Shape *s : shapes) {
        s->adjustUseCounts(-1);
        assignCutSetting(s, setting.get());
        s->adjustUseCounts(1);
    }
    testDocument = std::move(doc);
    testCutSetting = std::move(setting);
    testShapes = shapes;
    return true;
}

bool GalvoCorrectionWizard::buildTestJob()
{
    if (!loadTestProject())
        return false;
    const float frac = fieldSize > 0.0f ? boxSize / fieldSize : 0.0f;
    const float c = kHalf - frac * kHalf;
    const Point2 moves[] = {{0.0f, c}, {c, 0.0f}, {0.0f, -c}, {-c, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        Shape *side = testShapes[kFirstSide + i];
        Matrix2x3 m = side->transform;
        m.translate(moves[i]);
        side->setTransform(m);
    }
    Shape *figure = testShapes[kFigure];
    Matrix2x3 m = figure->transform;
    m.scaleBy(frac, frac);
    figure->setTransform(m);

    SubLayer &layer = testCutSetting->mainSubLayer();
    layer.speed = kDrawingSide / fieldSize * float(ui->sbSpeed->value());
    layer.maxPower = float(ui->sbPower->value());
    layer.minPower = layer.maxPower;
    layer.frequency = int(float(ui->sbFreq->value()) * 1000.0f);
    layer.QPulseWidth = float(ui->sbQPulse->value());
    return true;
}

void GalvoCorrectionWizard::warnPatternMissing()
{
    MessageBoxes::installed().showWarningMessage(tr("Calibration pattern missing"),
                                                 tr("The calibration test pattern could not be loaded."), false,
                                                 false);
}

void GalvoCorrectionWizard::on_pbFrame_clicked()
{
    if (!buildTestJob()) {
        warnPatternMissing();
        return;
    }
    bool start = false;
    {
        FrameAdvanced frame(this);
        frame.protocol = appGlobals.protocol;
        frame.setShapes(testShapes, {});
        frame.configure(false, false, false, false, false);
        frame.setFrameMode(kHullFrame);
        frame.startFraming();
        frame.exec();
        start = frame.startRequested;
    }
    if (start)
        QTimer::singleShot(kStartDelayMs, this, &GalvoCorrectionWizard::on_pbStart_clicked);
}

void GalvoCorrectionWizard::on_pbStart_clicked()
{
    if (!buildTestJob()) {
        warnPatternMissing();
        return;
    }
    if (!window)
        return;
    AppPrefs *prefs = appGlobals.prefs;
    const bool simple = prefs ? prefs->SimpleMode : false;
    const bool optimize = prefs ? prefs->Optimize_OptimizeCuts : false;
    if (prefs) {
        prefs->SimpleMode = false;
        prefs->Optimize_OptimizeCuts = false;
    }
    const bool cutSelected = window->setCutSelectedGraphics(false);
    const bool optimizeCuts = window->setOptimizeCuts(false);
    // The drawing covers the neutral field exactly; no event, the view keeps its own size.
    const Point2 workspace = appGlobals.workspace.workspaceSize;
    appGlobals.workspace.workspaceSize = Point2{kDrawingSide, kDrawingSide};

    const Rect2 bounds = testShapes[0]->bounds();
    window->runJob(testShapes, bounds, kSendJob, nullptr, nullptr);

    // Put back in the reverse order: the window's cut optimisation is the preference itself,
    // and it answered the already switched-off value.
    appGlobals.workspace.workspaceSize = workspace;
    window->setOptimizeCuts(optimizeCuts);
    window->setCutSelectedGraphics(cutSelected);
    if (prefs) {
        prefs->SimpleMode = simple;
        prefs->Optimize_OptimizeCuts = optimize;
    }
}

void GalvoCorrectionWizard::on_pbStop_clicked()
{
    if (Protocol *protocol = appGlobals.protocol)
        protocol->Stop();
}

// --- Pages ---

void GalvoCorrectionWizard::on_GalvoCorrectionWizard_currentIdChanged(int id)
{
    switch (id) {
    case SizePage:
        ui->sbFieldSize->setFocus(Qt::OtherFocusReason);
        break;
    case SettingsPage:
        ui->sbSpeed->setFocus(Qt::OtherFocusReason);
        for (QDoubleSpinBox *b : ui->sb_HPoint)
            b->setValue(double(boxSize * 0.5f));
        for (QDoubleSpinBox *b : ui->sb_VPoint)
            b->setValue(double(boxSize * 0.5f));
        break;
    case HorizontalPage:
        ui->sb_HPoint[0]->setFocus(Qt::OtherFocusReason);
        ui->sb_HPoint[0]->selectAll();
        showGuide(true);
        break;
    case VerticalPage:
        ui->sb_VPoint[0]->setFocus(Qt::OtherFocusReason);
        ui->sb_VPoint[0]->selectAll();
        showGuide(false);
        break;
    case ResultsPage:
        solveMeasurements();
        showResults();
        break;
    default:
        break;
    }
}

void GalvoCorrectionWizard::showGuide(bool horizontal)
{
    const int o = orientationCode();
    QPixmap guide = orientedPixmap(QPixmap(QStringLiteral(":/res/graphics/CalibrationGuide.png")), o & kSwapped,
                                   o & kMirror1, o & kMirror2);
    {
        QPainter painter(&guide);
        int number = 1;
        for (const Arrow &a : horizontal ? kHorizontalArrows : kVerticalArrows)
            drawMeasureArrow(painter, a.from, a.to, number++);
    }
    (horizontal ? ui->lblMeasure_H : ui->lblMeasure_V)->setPixmap(guide);
}

void GalvoCorrectionWizard::drawMeasureArrow(QPainter &painter, Point2 a, Point2 b, int number)
{
    const Point2 n = Point2{b.x - a.x, b.y - a.y}.normalized();
    const auto at = [](Point2 p) { return QPointF(double(p.x), double(p.y)); };
    const auto off = [&](Point2 p, float sx, float sy, float sign) {
        return Point2{p.x + sign * kHeadLength * sx, p.y + sign * kHeadLength * sy};
    };
    painter.setPen(QPen(kArrowColour, kArrowWidth));
    painter.drawLine(at(a), at(b));
    painter.drawLine(at(a), at(off(a, n.x + n.y, n.y - n.x, 1.0f)));
    painter.drawLine(at(a), at(off(a, n.x - n.y, n.y + n.x, 1.0f)));
    painter.drawLine(at(b), at(off(b, n.x - n.y, n.y + n.x, -1.0f)));
    painter.drawLine(at(b), at(off(b, n.x + n.y, n.y - n.x, -1.0f)));
    painter.setPen(QPen(kArrowColour));
    const Point2 mid{(a.x + b.x) / 2.0f + kNumberOffset * n.y, (a.y + b.y) / 2.0f - kNumberOffset * n.x};
    painter.drawText(at(mid), QString::number(number));
}

// --- Results ---

void GalvoCorrectionWizard::solveMeasurements()
{
    float h[Ui_GalvoCorrectionWizard::kDistances];
    float v[Ui_GalvoCorrectionWizard::kDistances];
    for (int i = 0; i < Ui_GalvoCorrectionWizard::kDistances; ++i) {
        h[i] = float(ui->sb_HPoint[size_t(i)]->value());
        v[i] = float(ui->sb_VPoint[size_t(i)]->value());
    }
    solver = GalvoCorrectionSolver();
    solver.setup(fieldSize, fieldSize > 0.0f ? boxSize / fieldSize : 0.0f);
    const auto p = [](float x, float y) { return QPointF(double(x), double(y)); };
    solver.setPoint(0, 0, p(-h[0], v[0]));
    solver.setPoint(1, 0, p(0.0f, v[1]));
    solver.setPoint(2, 0, p(h[1], v[2]));
    solver.setPoint(0, 1, p(-h[2], 0.0f));
    solver.setPoint(1, 1, p(0.0f, 0.0f));
    solver.setPoint(2, 1, p(h[3], 0.0f));
    solver.setPoint(0, 2, p(-h[4], -v[3]));
    solver.setPoint(1, 2, p(0.0f, -v[4]));
    solver.setPoint(2, 2, p(h[5], -v[5]));
    solved = solver.solve();
}

void GalvoCorrectionWizard::maximizedField(float &field, float &scaleX, float &scaleY) const
{
    field = solver.fieldSize;
    scaleX = solver.scaleX;
    scaleY = solver.scaleY;
    if (!ui->cbMaximizeArea->isChecked())
        return;
    const float e = std::max(solver.scaleX, solver.scaleY);
    if (e < 1.0f && e > 0.0f) {
        field = float(2 * (int(fieldSize / e) / 2));
        scaleX = field / fieldSize * solver.scaleX;
        scaleY = field / fieldSize * solver.scaleY;
    }
}

void GalvoCorrectionWizard::showResults()
{
    const int o = orientationCode();
    QString x = tr("X axis");
    QString y = tr("Y axis");
    const QString reversed = QLatin1Char(' ') + tr("(reversed)", "laser axis is reversed");
    if (o & kMirror1)
        x += reversed;
    if (o & kMirror2)
        y += reversed;
    const bool swapped = o & kSwapped;
    if (swapped)
        std::swap(x, y);
    ui->lblG1Axis->setText(x);
    ui->lblG2Axis->setText(y);
    ui->lblG1Bulge->setText(QString::number(double(swapped ? solver.bulgeY : solver.bulgeX), 'f', 4));
    ui->lblG1Trapezoid->setText(QString::number(double(swapped ? solver.trapezoidY : solver.trapezoidX), 'f', 4));
    ui->lblG2Bulge->setText(QString::number(double(swapped ? solver.bulgeX : solver.bulgeY), 'f', 4));
    ui->lblG2Trapezoid->setText(QString::number(double(swapped ? solver.trapezoidX : solver.trapezoidY), 'f', 4));
    updateFieldLabels();
}

void GalvoCorrectionWizard::updateFieldLabels()
{
    float field = 0.0f;
    float sx = 1.0f;
    float sy = 1.0f;
    maximizedField(field, sx, sy);
    const bool swapped = orientationCode() & kSwapped;
    ui->lblG1Scale->setText(QString::number(double((swapped ? sy : sx) * 100.0f), 'f', 4));
    ui->lblG2Scale->setText(QString::number(double((swapped ? sx : sy) * 100.0f), 'f', 4));
    ui->lblMaxField->setText(QString::number(double(field), 'g', 6));
    ui->lblRecommended->setText(QString::number(double(solver.fieldSize), 'g', 6));

    // Results the galvo settings cannot hold are named and not written.
    QStringList bad;
    if (!solved) {
        bad << tr("The measurements cannot be solved: check the distances and the box size.");
    } else {
        const auto check = [&](const char *what, float value, float lo, float hi, float shown) {
            if (!inRange(value, lo, hi))
                bad << tr("%1 %2 is outside %3 to %4.")
                           .arg(tr(what))
                           .arg(double(value * shown), 0, 'g', 6)
                           .arg(double(lo * shown), 0, 'g', 6)
                           .arg(double(hi * shown), 0, 'g', 6);
        };
        check(QT_TRANSLATE_NOOP("GalvoCorrectionWizard", "Scale X (%)"), sx, kMinScale, kMaxScale, 100.0f);
        check(QT_TRANSLATE_NOOP("GalvoCorrectionWizard", "Scale Y (%)"), sy, kMinScale, kMaxScale, 100.0f);
        check(QT_TRANSLATE_NOOP("GalvoCorrectionWizard", "Bulge X"), solver.bulgeX, kMinFactor, kMaxFactor, 1.0f);
        check(QT_TRANSLATE_NOOP("GalvoCorrectionWizard", "Bulge Y"), solver.bulgeY, kMinFactor, kMaxFactor, 1.0f);
        check(QT_TRANSLATE_NOOP("GalvoCorrectionWizard", "Trapezoid X"), solver.trapezoidX, kMinFactor, kMaxFactor,
              1.0f);
        check(QT_TRANSLATE_NOOP("GalvoCorrectionWizard", "Trapezoid Y"), solver.trapezoidY, kMinFactor, kMaxFactor,
              1.0f);
        if (!(field > 0.0f) || !std::isfinite(field))
            bad << tr("The field size %1 is not usable.").arg(double(field), 0, 'g', 6);
    }
    problem = bad.isEmpty() ? QString() : bad.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                                              tr("Done leaves the device settings as they are.");
    ui->lblProblem->setText(problem);
    ui->lblProblem->setVisible(!problem.isEmpty());
}

void GalvoCorrectionWizard::on_cbMaximizeArea_stateChanged(int)
{
    updateFieldLabels();
}

void GalvoCorrectionWizard::on_GalvoCorrectionWizard_finished(int result)
{
    if (result != 0)
        applyResults();
}

void GalvoCorrectionWizard::applyResults()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    // The check of the labels, on the values as they are now.
    updateFieldLabels();
    if (!problem.isEmpty())
        return;
    float field = 0.0f;
    float sx = 1.0f;
    float sy = 1.0f;
    maximizedField(field, sx, sy);
    const int o = orientationCode();
    const bool swapped = o & kSwapped;
    device->Width = field;
    device->Height = field;
    device->setBool(QStringLiteral("Galvo_1_is_X"), !swapped);
    device->setFloat(QStringLiteral("Galvo_1_Sign"), (o & kMirror1) ? -1.0f : 1.0f);
    device->setFloat(QStringLiteral("Galvo_2_Sign"), (o & kMirror2) ? -1.0f : 1.0f);
    device->setFloat(QStringLiteral("Galvo_1_Scale"), swapped ? sy : sx);
    device->setFloat(QStringLiteral("Galvo_1_Bulge"), swapped ? solver.bulgeY : solver.bulgeX);
    device->setFloat(QStringLiteral("Galvo_1_Trapezoid"), swapped ? solver.trapezoidY : solver.trapezoidX);
    device->setFloat(QStringLiteral("Galvo_2_Scale"), swapped ? sx : sy);
    device->setFloat(QStringLiteral("Galvo_2_Bulge"), swapped ? solver.bulgeX : solver.bulgeY);
    device->setFloat(QStringLiteral("Galvo_2_Trapezoid"), swapped ? solver.trapezoidX : solver.trapezoidY);
    if (Protocol_Galvo *g = galvo())
        g->LoadSettings();
}
