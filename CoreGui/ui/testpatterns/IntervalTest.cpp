/*
 * Lays out a grid of equal squares, each engraved at its own line interval, with that interval
 * printed beside it, and hands the result to the main window as a job or a frame. The form's boxes
 * hold display units; values are divided back to mm and mm/s wherever they are stored or built
 * from. Every run or frame first rebuilds the pattern from the form, so the shapes match what the
 * boxes show at that moment. The dialog owns the shapes and settings and passes out plain
 * pointers, which the next rebuild invalidates. Device values are read on the first show and
 * written back only on acceptance.
 */
#include "ui/testpatterns/IntervalTest.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/testpatterns/PatternRunPreferences.h"
#include "ui/testpatterns/Ui_IntervalTest.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <iterator>
#include <numbers>

namespace {

// The boxes' ranges in mm and mm/s, with their steps and millimetre decimals.
constexpr float kSpeedMin = 1.0f;
constexpr float kSpeedMax = 1000.0f;
constexpr float kSpeedStep = 10.0f;
// The Power constants are passed as the decimals argument of the spin box setup calls: one for
// speed, none for size, two for the interval.
constexpr int kSpeedPower = 1;
constexpr float kSizeMin = 1.0f;
constexpr float kSizeMax = 25.4f;
constexpr float kSizeStep = 1.0f;
constexpr int kSizePower = 0;
constexpr float kIntervalMin = 0.01f;
constexpr float kIntervalMax = 2.0f;
constexpr float kIntervalStep = 0.01f;
constexpr int kIntervalPower = 2;

// The values of a device that keeps none of its own (mm, mm/s, percent).
constexpr float kDefaultMinInterval = 0.07f;
constexpr float kDefaultMaxInterval = 0.15f;
constexpr float kDefaultSpeed = 70.0f;
constexpr float kDefaultPower = 20.0f;
constexpr int32_t kDefaultSteps = 10;
constexpr float kDefaultSize = 15.0f;

// Squares sit at a pitch of twice their size; the label is 0.6 of it high and centred one
// size left of the square's centre, on the square's left side.
constexpr float kPitchFactor = 2.0f;
constexpr float kLabelHeightFactor = 0.6f;
constexpr float kLabelOffsetFactor = 1.0f;
constexpr float kMmPerInch = 25.4f;
constexpr int kMillimetreDecimals = 2;
constexpr int kInchDecimals = 4;
// Display unit kinds whose interval labels get two decimals; all other kinds get four.
constexpr int kMillimetreKinds[] = {0, 1};

const DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

// Marks the cached bounds stale before asking for them, so a shape whose transform or text was
// just set is measured as it stands now.
Rect2 freshBounds(Shape *shape)
{
    shape->cacheFlags |= ShapeCache::kAnyBoundsDirty;
    return shape->bounds();
}

} // namespace

// Only ranges, steps and unit texts are set here. The values wait for the first show, because
// `device` is assigned after construction.
IntervalTest::IntervalTest(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui_IntervalTest>())
{
    ui->setupUi(this);
    units().setupSpeedSpinBox(ui->sbSpeed, kSpeedMin, kSpeedMax, kSpeedStep, kSpeedPower);
    units().setupLengthSpinBox(ui->sbSize, kSizeMin, kSizeMax, kSizeStep, kSizePower);
    units().setupLengthSpinBox(ui->sbMinInterval, kIntervalMin, kIntervalMax, kIntervalStep, kIntervalPower);
    units().setupLengthSpinBox(ui->sbMaxInterval, kIntervalMin, kIntervalMax, kIntervalStep, kIntervalPower);
    ui->lblSpeedUnit->setText(units().speedAbbrev);
    for (QLabel *label : {ui->lblSizeUnit, ui->lblSpacingUnitMin, ui->lblSpacingUnitMax})
        label->setText(units().lengthAbbrev);
}

// Defined here, where Ui_IntervalTest is a complete type, as the unique_ptr to it requires. The
// explicit clear keeps the order of shapes before settings, whatever order the members are
// declared in.
IntervalTest::~IntervalTest()
{
    clearPattern();
}

// --- First show ---

void IntervalTest::showEvent(QShowEvent *)
{
    // Values are loaded once per dialog object; showing it again keeps whatever the user last
    // typed.
    if (!firstShow)
        return;
    float minInterval = kDefaultMinInterval;
    float maxInterval = kDefaultMaxInterval;
    float speed = kDefaultSpeed;
    float power = kDefaultPower;
    int32_t steps = kDefaultSteps;
    float size = kDefaultSize;
    // The defaults above are the starting values passed in by reference, and they stand as they
    // are when there is no device.
    if (device) {
        device->getFloat(QLatin1String(kMinIntervalKey), minInterval);
        device->getFloat(QLatin1String(kMaxIntervalKey), maxInterval);
        device->getFloat(QLatin1String(kSpeedKey), speed);
        device->getFloat(QLatin1String(kPowerKey), power);
        device->getInt(QLatin1String(kStepsKey), steps);
        device->getFloat(QLatin1String(kSizeKey), size);
    }
    // The blockers last until the end of the function, so none of the boxes announces a change
    // while the form is being filled.
    const QSignalBlocker quietSpeed(ui->sbSpeed);
    const QSignalBlocker quietPower(ui->sbPower);
    const QSignalBlocker quietSteps(ui->sbSteps);
    const QSignalBlocker quietMin(ui->sbMinInterval);
    const QSignalBlocker quietMax(ui->sbMaxInterval);
    const QSignalBlocker quietSize(ui->sbSize);
    // Stored values are metric and the boxes show display units, hence the factors. Power is a
    // percentage and steps a count, so neither is scaled.
    ui->sbSpeed->setValue(speed * units().speedFactor);
    ui->sbPower->setValue(power);
    ui->sbSteps->setValue(steps);
    ui->sbMinInterval->setValue(minInterval * units().lengthFactor);
    ui->sbMaxInterval->setValue(maxInterval * units().lengthFactor);
    ui->sbSize->setValue(size * units().lengthFactor);
    firstShow = false;
}

// --- Slots ---

void IntervalTest::on_IntervalTest_accepted()
{
    if (!device)
        return;
    // The reverse of the scaling in showEvent: lengths go back to mm and speed to mm/s, so the
    // stored values do not depend on the display units in use.
    const float length = units().lengthFactor;
    device->setFloat(QLatin1String(kMinIntervalKey), static_cast<float>(ui->sbMinInterval->value()) / length);
    device->setFloat(QLatin1String(kMaxIntervalKey), static_cast<float>(ui->sbMaxInterval->value()) / length);
    device->setFloat(QLatin1String(kSizeKey), static_cast<float>(ui->sbSize->value()) / length);
    device->setFloat(QLatin1String(kSpeedKey), static_cast<float>(ui->sbSpeed->value()) / units().speedFactor);
    device->setFloat(QLatin1String(kPowerKey), static_cast<float>(ui->sbPower->value()));
    device->setInt(QLatin1String(kStepsKey), ui->sbSteps->value());
}

void IntervalTest::on_pbPreview_clicked()
{
    runPattern(JobKind::Preview);
}

void IntervalTest::on_pbFrame_clicked()
{
    // The pattern is rebuilt before the main window is checked, so the previous shapes are gone
    // even when nothing can be framed.
    const Rect2 bounds = buildPattern();
    if (!mainWindow) {
        qDebug() << "IntervalTest: Frame aborted. No main window.";
        return;
    }
    mainWindow->frameShapes(bounds, bounds, 0.0f, false);
}

void IntervalTest::on_pbStart_clicked()
{
    runPattern(JobKind::Start);
}

void IntervalTest::on_pbSave_clicked()
{
    runPattern(JobKind::Save);
}

void IntervalTest::on_pbSend_clicked()
{
    runPattern(JobKind::Send);
}

// --- Running ---

void IntervalTest::runPattern(int jobKind)
{
    const Rect2 bounds = buildPattern();
    if (!mainWindow) {
        qDebug() << "IntervalTest: job aborted. No main window.";
        return;
    }
    // Must be a named object: it holds the preferences until this function returns, whereas an
    // unnamed temporary would give them back before runJob was called.
    const PatternRunPreferences held;
    // Plain pointers for the call only; ownership stays with patternShapes.
    QList<Shape *> shapes;
    shapes.reserve(static_cast<qsizetype>(patternShapes.size()));
    for (const auto &shape : patternShapes)
        shapes.append(shape.get());
    // The preview, when asked for, opens over this dialog.
    mainWindow->runJob(shapes, bounds, jobKind, nullptr, this);
}

// --- The pattern ---

void IntervalTest::clearPattern()
{
    // The shapes point at the settings: they go first.
    patternShapes.clear();
    patternSettings.clear();
}

KFFont IntervalTest::labelFont() const
{
    // Labels use the dialog's own font family. An empty name in the registry's answer means that
    // the family was not found.
    const QString family = font().family();
    if (globalFontRegistry) {
        KFFont found = globalFontRegistry->findFont(family);
        if (!found.name.isEmpty())
            return found;
    }
    // A family the registry has not listed yet is still the toolkit's to draw.
    KFFont entry;
    entry.font = QFont(family);
    entry.name = entry.displayName = family;
    return entry;
}

QString IntervalTest::intervalLabel(float mm)
{
    // For example, 0.1 mm reads "0.10" in millimetres and "0.0039" in inches, where two decimals
    // would show nothing but zeros.
    const bool millimetres = std::find(std::begin(kMillimetreKinds), std::end(kMillimetreKinds), units().kind)
                             != std::end(kMillimetreKinds);
    // QString::number formats in the C locale: a full stop whatever the user's locale.
    return QString::number(static_cast<double>(units().lengthFactor * mm), 'f',
                           millimetres ? kMillimetreDecimals : kInchDecimals);
}

Rect2 IntervalTest::buildPattern()
{
    // Frees the last pattern first, so pointers obtained from an earlier build must not be used
    // after this call.
    clearPattern();

    const int n = ui->sbSteps->value();
    const float minI = static_cast<float>(ui->sbMinInterval->value()) / units().lengthFactor;
    const float maxI = static_cast<float>(ui->sbMaxInterval->value()) / units().lengthFactor;
    const float s = static_cast<float>(ui->sbSize->value()) / units().lengthFactor;
    const float speed = static_cast<float>(ui->sbSpeed->value()) / units().speedFactor;
    const float power = static_cast<float>(ui->sbPower->value());
    const bool dither = ui->rbDither->isChecked();
    const Point2 bed = appGlobals.workspace.workspaceSize;

    // Centred across the bed's width and placed by its depth, so that a bed wider than deep
    // still holds every row.
    const int rows = (n + kSquaresPerRow - 1) / kSquaresPerRow;
    // Half the width of five pitches, each 2s, is 5s. On a bed 300 wide with s = 15, x0 is 75 and
    // the column centres fall at 90, 120, 150, 180 and 210, symmetrical about 150. The row count
    // is rounded up, so 11 squares take 3 rows.
    const float x0 = bed.x / 2.0f - static_cast<float>(kSquaresPerRow) * s;
    const float y0 = bed.y / 2.0f - static_cast<float>(rows) * s;
    const float pitch = kPitchFactor * s;

    const KFFont font = labelFont();
    // Loaded once per build and shared by all squares. If it fails to load it stays null, and the
    // loop below falls back to plain squares.
    QImage gradient;
    if (dither) {
        gradient = QImage(QLatin1String(kGradientPath));
        if (gradient.isNull())
            qWarning() << "IntervalTest: the gradient picture" << kGradientPath << "did not load; plain squares instead";
    }

    // Makes a setting that patternSettings owns and returns a plain pointer for the shapes to
    // hold. The index selects the palette entry and its colour, while the priority is the position
    // in the list. The two differ for dithered squares: square 3 uses index 3 for both of its
    // settings, but priorities 6 and 7.
    auto newSetting = [&](int index, int32_t type, float interval) {
        auto setting = std::make_unique<CutSetting>();
        SubLayer &sub = setting->mainSubLayer();
        sub.type = type;
        sub.minPower = sub.maxPower = power;
        sub.speed = speed;
        sub.interval = interval;
        auto *entry = new LayerPaletteEntry;
        entry->index = index;
        entry->kind = LayerPaletteEntry::KindColour;
        entry->color = appGlobals.layerSlots.value(index).color;
        setting->setPaletteEntry(entry);
        setting->priority = static_cast<int32_t>(patternSettings.size());
        CutSetting *raw = setting.get();
        patternSettings.push_back(std::move(setting));
        return raw;
    };

    Rect2 bounds;
    for (int i = 0; i < n; ++i) {
        const Point2 centre{x0 + s + pitch * static_cast<float>(i % kSquaresPerRow),
                            y0 + pitch * static_cast<float>(i / kSquaresPerRow)};
        // Evenly spaced with both ends included: 10 steps from 0.07 to 0.15 rise by about 0.0089
        // each, and the last is 0.15. A single square takes the minimum, which also avoids
        // dividing by zero.
        const float m = n > 1 ? minI + static_cast<float>(i) * (maxI - minI) / static_cast<float>(n - 1) : minI;

        // Needed even in dithered mode, because the label is engraved with it and a square that
        // cannot take the picture falls back to it.
        CutSetting *fill = newSetting(i, CutType::Fill, m);
        fill->mainSubLayer().scanOpt = ScanOpt::MergeAll;

        std::unique_ptr<Shape> square;
        if (dither) {
            CutSetting *image = newSetting(i, CutType::Image, m);
            image->ditherMode = DitherMode::Ordered;
            // Lines per inch for an interval in mm: 0.1 mm gives 254.
            image->dpi = kMmPerInch / m;
            auto bitmap = std::make_unique<BitmapShape>();
            // Sized before the picture arrives, so that it keeps this size.
            bitmap->halfWidth = bitmap->halfHeight = s / 2.0f;
            // The bitmap becomes the square only if it accepts the picture; otherwise it is
            // destroyed here and `square` stays empty for the fallback below.
            if (!gradient.isNull() && bitmap->setImage(gradient, true, false, false)) {
                bitmap->cutSetting = image;
                square = std::move(bitmap);
            }
        }
        if (!square) {
            auto rect = std::make_unique<RectShape>();
            rect->halfWidth = rect->halfHeight = s / 2.0f;
            rect->cutSetting = fill;
            square = std::move(rect);
        }
        square->setTransform(Matrix2x3::fromTranslation(centre));

        auto label = std::make_unique<TextShape>();
        label->font = font;
        label->height = kLabelHeightFactor * s;
        label->alignH = TextShape::AlignCentre;
        label->alignV = TextShape::AlignMiddle;
        label->bold = false;
        label->italic = false;
        label->weld = false;
        label->cutSetting = fill;
        label->setText(intervalLabel(m));
        // A quarter turn makes the text run along the square's side, so its height lies across the
        // gap between columns. With s = 15 the 9 mm high label is centred 15 mm left of the
        // square's centre and spans 10.5 to 19.5 mm from it. The square's own edge is at 7.5 and
        // its neighbour's at 22.5, which leaves 3 mm on each side.
        Matrix2x3 turn;
        turn.fromRotation(std::numbers::pi_v<float> / 2.0f);
        turn.setTranslation({centre.x - kLabelOffsetFactor * s, centre.y});
        label->setTransform(turn);

        // The first square replaces the default rectangle instead of being united with it, so the
        // default's position cannot stretch the result.
        if (i == 0)
            bounds = freshBounds(square.get());
        bounds.unite(freshBounds(square.get()));
        bounds.unite(freshBounds(label.get()));
        // Measured before this point, because the move leaves `square` and `label` empty. The
        // order of square then label is the one the header promises.
        patternShapes.push_back(std::move(square));
        patternShapes.push_back(std::move(label));
    }
    return bounds;
}
