/*
 * Builds a row of vertical test lines in the middle of the workspace, each at its own Z height and
 * labelled with it, and hands them to the main window to preview, start, save or frame. The fields
 * are filled from the device on the first show and written back when the dialog is accepted. Each
 * button builds the pattern afresh from the fields, in millimetres whatever units are shown. The
 * dialog owns the shapes and their cut settings until the next build or its destruction, so the
 * lists passed on hold borrowed pointers.
 */
#include "ui/testpatterns/FocusTest.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/KFFont.h"
#include "document/text/FontRegistry.h"
#include "document/text/ShxRenderer.h"
#include "laser/Protocol.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/testpatterns/PatternRunPreferences.h"
#include "ui/testpatterns/Ui_FocusTest.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {

// The Z fields, mm: the usual range, and the one of the Glowmark heads, which focus below zero.
constexpr float kZMin = 0.0f;
constexpr float kZMax = 100.0f;
constexpr float kGlowmarkZMin = -15.0f;
constexpr float kGlowmarkZMax = 50.0f;
constexpr float kZStep = 1.0f;
// The least speed the cut settings editor gives a layer, mm/s: a focus line is never cut with
// the head standing still under a lit beam (and the time estimate never divides by zero).
constexpr float kSpeedMin = 0.02f;
constexpr float kSpeedMax = 500.0f;
constexpr float kSpeedStep = 10.0f;
// Millimetre decimals of the length and speed fields.
constexpr int kFieldPower = 2;
// A non-streaming controller holds at most 32 layers: 2 (n + 1) with n = 15 in high-power mode.
constexpr int kStepsMax = 30;
constexpr int kHighPowerStepsMax = 15;

// The stored values and their defaults when missing.
const QString kStartZKey = QStringLiteral("FocusTest_StartZ");
const QString kEndZKey = QStringLiteral("FocusTest_EndZ");
const QString kSpeedKey = QStringLiteral("FocusTest_Speed");
const QString kMinPowerKey = QStringLiteral("FocusTest_MinPower");
const QString kMaxPowerKey = QStringLiteral("FocusTest_MaxPower");
const QString kStepsKey = QStringLiteral("FocusTest_Steps");
const QString kHighPowerKey = QStringLiteral("FocusTest_HPLaser");
// Read but not written by this dialog, unlike the keys above.
const QString kEnableZKey = QStringLiteral("EnableZ");
constexpr float kStartZDefault = 0.0f;
constexpr float kEndZDefault = 10.0f;
constexpr float kSpeedDefault = 50.0f;
constexpr float kMinPowerDefault = 10.0f;
constexpr float kMaxPowerDefault = 20.0f;
// With the Z defaults above, 20 steps from 0 to 10 mm give 21 lines, 0.5 mm apart in height.
constexpr int32_t kStepsDefault = 20;

// The pattern, mm: lines 20 long and 3 apart, each label anchored 0.5 beyond one end of its line
// and 0.75 to the side of it.
constexpr float kLineSpacing = 3.0f;
constexpr float kLineHalfLength = 10.0f;
constexpr float kLabelOffsetX = 0.75f;
constexpr float kLabelOffsetY = kLineHalfLength + 0.5f;
constexpr float kShxLabelBase = 2.5f;
constexpr float kSystemLabelBase = 3.0f;
// Millimetre labels are drawn smaller: 2.5 becomes 1.75 and 3.0 becomes 2.1.
constexpr float kMillimetreLabelScale = 0.7f;
// A high-power label is perforated so that it burns lighter than its line, mm.
constexpr float kLabelPerforation = 0.1f;
// Unit kinds from this one on are labelled as inches.
constexpr int kFirstInchKind = 2;
constexpr int kMillimetreDecimals = 1;
constexpr int kInchDecimals = 2;

const DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

bool inchUnits()
{
    return units().kind >= kFirstInchKind;
}

// The index serves twice: as the entry's own number and as the layer slot its colour comes from.
LayerPaletteEntry *newPaletteEntry(int index)
{
    auto *entry = new LayerPaletteEntry;
    entry->index = index;
    entry->kind = LayerPaletteEntry::KindColour;
    entry->color = appGlobals.layerSlots.value(index).color;
    return entry;
}

} // namespace

FocusTest::FocusTest(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui_FocusTest>())
{
    ui->setupUi(this);
    const DisplayUnits &u = units();
    for (QDoubleSpinBox *box : {ui->sbStart, ui->sbEnd}) {
        u.setupLengthSpinBox(box, kZMin, kZMax, kZStep, kFieldPower);
        box->setSuffix(QLatin1Char(' ') + u.lengthAbbrev);
    }
    u.setupSpeedSpinBox(ui->sbSpeed, kSpeedMin, kSpeedMax, kSpeedStep, kFieldPower);
    ui->sbSpeed->setSuffix(QLatin1Char(' ') + u.speedAbbrevShort);
}

FocusTest::~FocusTest()
{
    clearPattern();
}

// --- First show ---

void FocusTest::showEvent(QShowEvent *event)
{
    // The standard handling only centres the dialog over its parent.
    QDialog::showEvent(event);
    // Later shows skip the setup, so the fields keep what the user entered.
    if (firstShow)
        firstShowSetup();
}

// Runs at the first show rather than in the constructor, because it depends on the protocol and
// the device, which the constructor does not receive.
void FocusTest::firstShowSetup()
{
    const DisplayUnits &u = units();
    if (protocol) {
        ui->pbSave->setText(tr("Save %1", "Save <laser file format name>").arg(protocol->GetJobFileType()));
        if (protocol->IsStreaming()) {
            // Only the field disappears; buildPattern still reads the minimum power from it.
            ui->lblMinPower->hide();
            ui->sbMinPower->hide();
            const QString name = protocol->GetName();
            if (name == QLatin1String(MainWindow::kGlowmark2Name) || name == QLatin1String(MainWindow::kGlowmarkProName)) {
                for (QDoubleSpinBox *box : {ui->sbStart, ui->sbEnd})
                    u.setupLengthSpinBox(box, kGlowmarkZMin, kGlowmarkZMax, kZStep, kFieldPower);
            }
        }
    }
    ui->pbSave->setVisible(!(appGlobals.prefs && appGlobals.prefs->SimpleMode));

    // Without a device these values stand, and enableZ stays false, so the Z warning below appears
    // as well.
    float startZ = kStartZDefault;
    float endZ = kEndZDefault;
    float speed = kSpeedDefault;
    float minPower = kMinPowerDefault;
    float maxPower = kMaxPowerDefault;
    int32_t steps = kStepsDefault;
    bool enableZ = false;
    bool highPower = false;
    if (device) {
        device->getFloat(kStartZKey, startZ);
        device->getFloat(kEndZKey, endZ);
        device->getFloat(kSpeedKey, speed);
        device->getFloat(kMinPowerKey, minPower);
        device->getFloat(kMaxPowerKey, maxPower);
        device->getInt(kStepsKey, steps);
        device->getBool(kEnableZKey, enableZ);
        device->getBool(kHighPowerKey, highPower);
    }
    {
        // Blocked signals keep these assignments from running the checkbox slot, which is why the
        // step limit is applied by hand afterwards.
        const QSignalBlocker quietStart(ui->sbStart), quietEnd(ui->sbEnd), quietSpeed(ui->sbSpeed),
            quietMin(ui->sbMinPower), quietMax(ui->sbMaxPower), quietSteps(ui->sbSteps),
            quietHigh(ui->cbHighPowerLaser);
        // Stored values are in millimetres and mm/s; the factors turn them into the units shown,
        // and accepting the dialog divides by them again.
        ui->sbStart->setValue(double(startZ * u.lengthFactor));
        ui->sbEnd->setValue(double(endZ * u.lengthFactor));
        ui->sbSpeed->setValue(double(speed * u.speedFactor));
        ui->sbMinPower->setValue(double(minPower));
        ui->sbMaxPower->setValue(double(maxPower));
        ui->sbSteps->setValue(steps);
        ui->cbHighPowerLaser->setChecked(highPower);
    }
    // Lowering the maximum also clamps the value: a stored 20 becomes 15.
    if (highPower && protocol && !protocol->IsStreaming())
        ui->sbSteps->setMaximum(kHighPowerStepsMax);

    if (!enableZ) {
        MessageBoxes::installed().showWarningMessage(
            tr("Z axis is not enabled"),
            tr("For the focus test to work, Z axis must be enabled in Laser Tools > Device Settings."), false, false);
        // The dialog is still inside its show event, so the rejection waits for the event loop.
        // With the dialog as context, it is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
    firstShow = false;
}

// --- Slots ---

void FocusTest::on_pbPreview_clicked()
{
    if (!device) {
        MessageBoxes::installed().showWarningMessage(
            tr("No device selected"),
            tr("In order to perform this operation, you need to set up and select a device."), false, false);
        return;
    }
    buildAndRun(JobKind::Preview);
}

void FocusTest::on_pbStart_clicked()
{
    buildAndRun(JobKind::Start);
}

void FocusTest::on_pbSave_clicked()
{
    buildAndRun(JobKind::Save);
}

void FocusTest::on_pbFrame_clicked()
{
    // These bounds take in the labels as well as the lines, so the frame goes round the whole
    // pattern.
    const Rect2 bounds = buildPattern();
    if (mainWindow)
        mainWindow->frameShapes(bounds, bounds, 0.0f, false);
}

// Stores the fields with the device only on acceptance; a rejected dialog leaves the stored values
// as they were.
void FocusTest::on_FocusTest_accepted()
{
    if (!device)
        return;
    const DisplayUnits &u = units();
    device->setFloat(kStartZKey, float(ui->sbStart->value()) / u.lengthFactor);
    device->setFloat(kEndZKey, float(ui->sbEnd->value()) / u.lengthFactor);
    device->setFloat(kSpeedKey, float(ui->sbSpeed->value()) / u.speedFactor);
    device->setFloat(kMinPowerKey, float(ui->sbMinPower->value()));
    device->setFloat(kMaxPowerKey, float(ui->sbMaxPower->value()));
    device->setInt(kStepsKey, ui->sbSteps->value());
    device->setBool(kHighPowerKey, ui->cbHighPowerLaser->isChecked());
}

void FocusTest::on_cbHighPowerLaser_stateChanged(int state)
{
    applyStepsLimit(state != Qt::Unchecked);
}

// Ticking the box with 20 steps entered cuts them to 15; unticking raises the limit again but
// leaves the value at 15. Without a protocol, or with a streaming one, the limit stays at 30.
void FocusTest::applyStepsLimit(bool highPower)
{
    ui->sbSteps->setMaximum(highPower && protocol && !protocol->IsStreaming() ? kHighPowerStepsMax : kStepsMax);
}

// --- Running ---

void FocusTest::buildAndRun(int jobKind)
{
    // A statement of its own, since the shape list may be taken only after the build has replaced
    // the old shapes.
    const Rect2 bounds = buildPattern();
    runPattern(patternShapeList(), bounds, jobKind);
}

void FocusTest::runPattern(const QList<Shape *> &shapes, const Rect2 &bounds, int jobKind)
{
    if (!mainWindow)
        return;
    // A named object, so that it lives until the function returns, past the job and the restoring
    // of both switches.
    const PatternRunPreferences held;
    // Each setter returns the earlier value, which is put back once the job call returns.
    const bool cutSelected = mainWindow->setCutSelectedGraphics(false);
    const bool optimizeCuts = mainWindow->setOptimizeCuts(false);
    // The preview stands over this dialog, not behind it.
    mainWindow->runJob(shapes, bounds, jobKind, nullptr, this);
    mainWindow->setCutSelectedGraphics(cutSelected);
    mainWindow->setOptimizeCuts(optimizeCuts);
}

// --- The pattern ---

QList<Shape *> FocusTest::patternShapeList() const
{
    // The pointers are borrowed and become invalid at the next clearPattern, which each build
    // starts with.
    QList<Shape *> out;
    out.reserve(static_cast<qsizetype>(patternShapes.size()));
    for (const auto &s : patternShapes)
        out.append(s.get());
    return out;
}

void FocusTest::clearPattern()
{
    // Shapes first: they point at the settings.
    patternShapes.clear();
    patternSettings.clear();
}

QString FocusTest::labelFontPath() const
{
    return QString::fromLatin1(kLabelFontPath);
}

// Tries the SHX resource first and falls back to the dialog's own font family. The label height
// comes back through the parameter, since it depends on which font was found and on the units.
KFFont FocusTest::labelFont(float &height) const
{
    KFFont entry;
    ShxRenderer shx;
    float base = kShxLabelBase;
    if (shx.loadResource(labelFontPath())) {
        entry.flags = FontIsShx;
        entry.shx = shx;
    } else {
        base = kSystemLabelBase;
        const QString family = font().family();
        if (globalFontRegistry)
            entry = globalFontRegistry->findFont(family);
        // A family the registry has not listed still draws through its QFont.
        if (entry.name.isEmpty() && !entry.isShx()) {
            entry.font = QFont(family);
            entry.name = entry.displayName = family;
        }
    }
    height = inchUnits() ? base : base * kMillimetreLabelScale;
    return entry;
}

// Shortens labels that share a whole part with the one before. Offsets 0, -0.5 and -1 in
// millimetres read "0.0", ".5" and "1.0", with the locale's decimal point. The whole part goes
// back through the last parameter, for the caller to pass in with the next line.
QString FocusTest::labelText(float n, bool first, int previousWhole, bool inches, int &whole)
{
    const int decimals = inches ? kInchDecimals : kMillimetreDecimals;
    const float scale = inches ? 100.0f : 10.0f;
    // Judged on the value as shown: a fraction that rounds up to a whole unit (0.98 shown as
    // 1.0) starts a new whole part instead of reading ".10".
    const float shown = std::round(n * scale) / scale;
    // Truncation goes toward zero, so -0.5 has the whole part 0 and -1.5 has -1.
    whole = static_cast<int>(std::trunc(shown));
    const QLocale locale;
    // The offset is the negated height, so the sign is turned back here. Adding 0.0 makes a
    // negative zero positive, which would otherwise print with a minus sign.
    if (first || whole != previousWhole)
        return locale.toString(double(-shown + 0.0f), 'f', decimals);
    // Rounded rather than truncated, because the float difference may fall just below the digit
    // meant.
    const int fraction = static_cast<int>(std::lround(std::fabs(shown - float(whole)) * scale));
    // Inch fractions are padded to two digits: 0.05 must read ".05", as ".5" would mean ten times
    // as much.
    return locale.decimalPoint() + (inches ? QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'))
                                           : QString::number(fraction));
}

// Replaces the pattern with one made from the current fields and returns the bounds of its lines
// and labels. Shape pointers taken from an earlier build are invalid afterwards.
Rect2 FocusTest::buildPattern()
{
    clearPattern();
    const DisplayUnits &u = units();
    const float startZ = float(ui->sbStart->value()) / u.lengthFactor;
    const float endZ = float(ui->sbEnd->value()) / u.lengthFactor;
    const float speed = float(ui->sbSpeed->value()) / u.speedFactor;
    const float minPower = float(ui->sbMinPower->value());
    const float maxPower = float(ui->sbMaxPower->value());
    const int n = ui->sbSteps->value();
    const bool highPower = ui->cbHighPowerLaser->isChecked();
    // The steps are the intervals between lines, so n steps need n + 1 lines and the last one lies
    // at the end height: 0 to 10 in 20 steps gives 0.5.
    const float zStep = (endZ - startZ) / float(n);
    const Point2 workspace = appGlobals.workspace.workspaceSize;
    const float w = workspace.x;
    const float h = workspace.y;

    float labelHeight = 0.0f;
    const KFFont font = labelFont(labelHeight);
    const bool mirrorX = appGlobals.prefs && appGlobals.prefs->ViewMirrorX;
    const bool mirrorY = appGlobals.prefs && appGlobals.prefs->ViewMirrorY;
    const bool inches = inchUnits();

    Rect2 bounds;
    int previousWhole = 0;
    for (int i = 0; i <= n; ++i) {
        auto lineSetting = std::make_unique<CutSetting>();
        SubLayer &sub = lineSetting->mainSubLayer();
        sub.type = CutType::Line;
        sub.minPower = minPower;
        sub.maxPower = maxPower;
        // The layer takes the height with its sign reversed: a height of 2.5 becomes an offset of
        // -2.5.
        sub.zOffset = -(startZ + float(i) * zStep);
        sub.speed = speed;
        // Each line gets a layer of its own, because the Z offset belongs to the cut setting and
        // not to the shape.
        lineSetting->setPaletteEntry(newPaletteEntry(i));
        lineSetting->priority = i;
        // Moving the unique_ptr into the list below does not move the setting itself, so this
        // pointer stays valid.
        CutSetting *line = lineSetting.get();
        const float zOffset = sub.zOffset;
        patternSettings.push_back(std::move(lineSetting));

        // Centres the row on the workspace. With n = 20 and a width of 400, the first line is at 0
        // - 30 + 200 = 170 and the last at 60 - 30 + 200 = 230.
        const float x = kLineSpacing * float(i) - kLineSpacing / 2.0f * float(n) + w / 2.0f;
        auto path = std::make_unique<PathShape>();
        path->addLine({x, h / 2.0f - kLineHalfLength}, {x, h / 2.0f + kLineHalfLength});
        path->cutSetting = line;
        Shape *lineShape = path.get();
        patternShapes.push_back(std::move(path));

        CutSetting *labelSetting = line;
        // The label starts as a copy of its line's setting, so it burns at the same height, speed
        // and power and differs only in the perforation.
        if (highPower) {
            auto perforated = std::make_unique<CutSetting>();
            *perforated = *line;
            SubLayer &p = perforated->mainSubLayer();
            p.perforate = true;
            p.perfLen = kLabelPerforation;
            p.perfSkip = kLabelPerforation;
            // Label layers are numbered after all line layers: with n = 15 the lines take 0 to 15
            // and the labels 16 to 31. The copied entry has to be replaced, or the label would
            // share its line's number.
            perforated->setPaletteEntry(newPaletteEntry(n + i + 1));
            perforated->priority = n + i + 1;
            labelSetting = perforated.get();
            patternSettings.push_back(std::move(perforated));
        }

        auto label = std::make_unique<TextShape>();
        label->cutSetting = labelSetting;
        label->font = font;
        label->height = labelHeight;
        label->alignV = TextShape::AlignMiddle;
        label->bold = false;
        label->italic = false;
        label->weld = false;
        // Mirrored in Y the view shows the upper end at the bottom: the label goes there.
        const Point2 anchor = mirrorY ? Point2{x - kLabelOffsetX, h / 2.0f + kLabelOffsetY}
                                      : Point2{x + kLabelOffsetX, h / 2.0f - kLabelOffsetY};
        // A mirror in one axis only swaps the side on which the text must end; with both axes
        // mirrored, or neither, it stays left-aligned.
        label->alignH = mirrorX != mirrorY ? TextShape::AlignRight : TextShape::AlignLeft;
        Matrix2x3 m;
        // The quarter turn makes the text run along its line. It comes before the translation, so
        // that it turns about the text's origin and not about the workspace's.
        m.fromRotation(std::numbers::pi_v<float> / 2.0f);
        m.translate(anchor);
        label->setTransform(m);
        int whole = 0;
        label->setText(labelText(u.lengthFactor * zOffset, i == 0, previousWhole, inches, whole));
        previousWhole = whole;
        Shape *labelShape = label.get();
        patternShapes.push_back(std::move(label));

        // The first line sets the bounds outright, so that the default rectangle is not united
        // into them.
        if (i == 0)
            bounds = lineShape->bounds();
        else
            bounds.unite(lineShape->bounds());
        // Taken only now, after the font, height, transform and text that determine the label's
        // extent have been set.
        bounds.unite(labelShape->bounds());
    }
    return bounds;
}
