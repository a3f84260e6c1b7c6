/*
 * Generates a grid of rectangles in which one cutting parameter varies by row and another by
 * column, with value labels, axis titles, a summary, an optional title and an optional border.
 * Changes to the form lead to regenerate, which discards the previous group and builds a new one
 * from copies of the three base settings, each cell's copy receiving its own two values. While the
 * form is filled by code, suppressRegeneration stops the box slots from rebuilding or writing
 * values back. The first show adapts the form to the driver, so `protocol`, `mainWindow` and the
 * base settings must be set before it. Running and framing rebuild first and then hand the group
 * to the main window.
 */
#include "ui/testpatterns/MaterialTest.h"

#include "core/AppGlobals.h"
#include "core/MillisecondClock.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "document/undo/UndoEditMaterialHeight.h"
#include "document/undo/UndoReplaceCutSetting.h"
#include "laser/Protocol.h"
#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/testpatterns/PatternRunPreferences.h"
#include "ui/testpatterns/Ui_MaterialTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Cell spacing and the largest label height, mm: galvo tests are small, gantry tests larger.
constexpr float kGalvoGap = 0.3f;
// The upper limit on cell size when the title height is worked out; kLabelScale is applied to it
// afterwards.
constexpr float kGalvoLabelLimit = 3.0f;
constexpr float kGantryGap = 1.5f;
constexpr float kGantryLabelLimit = 10.0f;
// Label sizes as parts of the cell and the text height.
constexpr float kLabelScale = 0.75f;
constexpr float kSummaryWidthScale = 0.8f;
constexpr float kSummaryGapFactor = 1.5f;
constexpr float kTitleGapFactor = 2.5f;
constexpr float kBorderMargin = 3.0f; // mm on every side
// Under this range an axis whose decimals are 0 shows one, so that 1.5 passes reads as such.
constexpr float kSmallRange = 10.0f;
// Added to the table's decimals for lengths shown in inches, where a step covers a far greater
// distance.
constexpr int kInchExtraDecimals = 2;
constexpr int kFirstInchKind = 2;
constexpr int kOutputDecimalsMm = 1;
constexpr int kOutputDecimalsInch = 3;
constexpr float kHertzPerKilohertz = 1000.0f;
// Reference speed and interval for comparing exposures. They scale every result alike, so changing
// them does not alter the order of the cells.
constexpr float kExposureSpeed = 100.0f;
constexpr float kExposureInterval = 0.1f;
// The support and material height boxes, mm.
constexpr float kSupportHeightMax = 50.0f;
constexpr float kMaterialHeightMax = 300.0f;
constexpr float kHeightStep = 0.1f;
constexpr int kHeightPower = 1;
constexpr int kAbsoluteCoords = 2;
// Largest number of rows or columns for a driver that does not stream.
constexpr int kLimitedCount = 11;
constexpr int kCellPaletteKind = LayerPaletteEntry::KindColour;
constexpr int kLayerIconCount = 3;
const QString kArial = QStringLiteral("Arial");

QString trMaterial(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MaterialTest", text, comment);
}

// Names are looked up in the "QObject" translation context, unlike the "MaterialTest" context of
// trMaterial.
QString parameterName(int param)
{
    return QCoreApplication::translate("QObject", MaterialTestParameterNames.value(param).toUtf8().constData());
}

const DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

// The group gains children between measurements, so the cached bounds are marked stale each time
// before they are read.
Rect2 freshBounds(Shape *shape)
{
    shape->cacheFlags |= ShapeCache::kAnyBoundsDirty;
    return shape->bounds();
}

} // namespace

MaterialTest::MaterialTest(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_MaterialTest>()), ownClock(std::make_unique<MillisecondClock>()),
      clock(ownClock.get())
{
    ui->setupUi(this);
    // Each role lists its Y widget first and its X widget second; code that picks by position
    // depends on that order.
    roleWidgets = {
        {0, {ui->sbYCount, ui->sbXCount}}, {1, {ui->cbYParam, ui->cbXParam}},
        {2, {ui->sbYMin, ui->sbXMin}},     {3, {ui->sbYMax, ui->sbXMax}},
        {4, {ui->sbYSize, ui->sbXSize}},   {5, {ui->sbYCenter, ui->sbXCenter}},
    };
    QPushButton *editButtons[kLayerIconCount] = {ui->pbEditMat, ui->pbEditTextMat, ui->pbEditBorderMat};
    for (int i = 0; i < kLayerIconCount; ++i) {
        editButtons[i]->setIconSize(QSize(24, 24));
        editButtons[i]->setIcon(appGlobals.layerIcons.value(i));
    }
    {
        // Filling the preset list may disturb the form before the driver and base settings are
        // known, so rebuilding is held off until the end of this block.
        const QScopedValueRollback<bool> quiet(suppressRegeneration, true);
        refreshPresetList();
    }
    // The suffixes must be in place before firstShowSetup runs, since setupRangeBoxes and the
    // generated titles read them.
    unitSuffixes[UnitSpeed] = units().speedAbbrevShort;
    unitSuffixes[UnitLength] = units().lengthAbbrev;
    unitSuffixes[UnitKilohertz] = trMaterial("KHz", "kilohertz, abbreviation");
    unitSuffixes[UnitPercent] = QStringLiteral("%");
    unitSuffixes[UnitNanoseconds] = trMaterial("ns", "Nanosecond, abbreviation");
    unitSuffixes[UnitNone] = QString();
}

MaterialTest::~MaterialTest()
{
    // The group goes before the settings that its shapes point at.
    clearGenerated();
}

void MaterialTest::setBaseSettings(const QList<CutSetting *> &settings)
{
    // The order is material, text, border. A short list leaves the rest null, which the code below
    // accepts. The pointers are kept and their targets edited in place, so the settings must
    // outlive their use here.
    materialCut = settings.value(0);
    textCut = settings.value(1);
    borderCut = settings.value(2);
}

void MaterialTest::setClock(MillisecondClock *c)
{
    // Null returns to the dialog's own clock, so `clock` is never null.
    clock = c ? c : ownClock.get();
}

// --- Tables ---

const MaterialTestParamRange *MaterialTest::rangeRow(bool galvo, int param)
{
    // Galvo and other devices have separate tables. A parameter outside the chosen table gives
    // null, which callers must check.
    if (galvo)
        return param >= 0 && param < static_cast<int>(std::size(MaterialTestLimits.galvo)) ? &MaterialTestLimits.galvo[param]
                                                                                            : nullptr;
    return param >= 0 && param < static_cast<int>(std::size(MaterialTestLimits.other)) ? &MaterialTestLimits.other[param]
                                                                                        : nullptr;
}

float MaterialTest::axisValue(int k, int n, float a, float b)
{
    // Both ends are included: 5 steps from 10 to 50 give 30 at k = 2 and 50 at k = 4. A single
    // step takes the start value, which also avoids dividing by zero.
    if (n < 2)
        return a;
    return ((b - a) / static_cast<float>(n - 1)) * static_cast<float>(k) + a;
}

// A relative measure of energy per area, used only to order cells. It grows with passes and power
// and falls with speed and line interval: one pass at 20 percent, 200 mm/s and 0.1 mm gives 1 * 20
// * 0.5 * 1 = 10. Zero power at zero speed gives NaN, which exposureBefore has to cope with.
float MaterialTest::exposure(const SubLayer &sub)
{
    return static_cast<float>(sub.numPasses) * sub.maxPower * (kExposureSpeed / sub.speed)
           * (kExposureInterval / sub.interval);
}

// NaN sorts after every number and equal to another NaN. A plain comparison would make NaN
// equivalent to everything, which is not a valid ordering for std::stable_sort.
bool MaterialTest::exposureBefore(float a, float b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// Takes the value as the boxes show it and stores it in the setting's own units, so speed and
// interval are divided by the display factors and kilohertz become hertz: 20.5 is stored as 20500.
// An unknown parameter leaves the setting unchanged.
void MaterialTest::applyParameter(CutSetting *setting, int param, float value) const
{
    if (!setting)
        return;
    SubLayer &sub = setting->mainSubLayer();
    switch (param) {
    case Speed:
        sub.speed = value / units().speedFactor;
        break;
    case Power:
        // Minimum and maximum are set together, for both power pairs, so that the cell has one
        // power throughout.
        sub.minPower = sub.maxPower = sub.minPower2 = sub.maxPower2 = value;
        break;
    case Interval:
        sub.interval = value / units().lengthFactor;
        break;
    case Passes:
        sub.numPasses = static_cast<int32_t>(value);
        break;
    case Frequency:
        sub.frequency = static_cast<int32_t>(value * kHertzPerKilohertz);
        break;
    case QPulse:
        sub.QPulseWidth = std::trunc(value);
        break;
    default:
        break;
    }
}

int MaterialTest::selectedParam(const QComboBox *combo) const
{
    // The parameter comes from the item's data, not its row, because removing unsupported
    // parameters shifts the rows. No selection, or an item without a number, counts as Speed.
    if (combo->currentIndex() < 0)
        return Speed;
    bool ok = false;
    const int id = combo->currentData().toInt(&ok);
    return ok ? id : Speed;
}

// Removing the current item makes the combo select another and emit its change signal, so this is
// called while regeneration is suppressed. A parameter that is not listed is ignored.
void MaterialTest::removeParamItem(QComboBox *combo, int param)
{
    const int index = combo->findData(param, Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        combo->removeItem(index);
}

void MaterialTest::setupRangeBoxes(const MaterialTestParamRange &row, QDoubleSpinBox *minBox, QDoubleSpinBox *maxBox)
{
    const QString suffix = row.unitKind >= 0 && row.unitKind < kParamCount ? unitSuffixes[row.unitKind] : QString();
    // The unit setup calls take the row's metric limits, but setValue expects what the box
    // displays, so the start and end values need the factor applied here.
    float factor = 1.0f;
    if (row.unitKind == UnitSpeed)
        factor = units().speedFactor;
    else if (row.unitKind == UnitLength)
        factor = units().lengthFactor;
    const QPair<QDoubleSpinBox *, float> boxes[] = {{minBox, row.start}, {maxBox, row.end}};
    // The range and decimals go first, because a spin box clamps and rounds a value to the limits
    // in force when it is set.
    for (const auto &[box, value] : boxes) {
        if (row.unitKind == UnitSpeed)
            units().setupSpeedSpinBox(box, row.min, row.max, row.step, row.decimals);
        else if (row.unitKind == UnitLength)
            units().setupLengthSpinBox(box, row.min, row.max, row.step, row.decimals);
        else
            DisplayUnits::setupSpinBoxRange(box, row.min, row.max, row.step, row.decimals);
        box->setSuffix(suffix);
        const QSignalBlocker quiet(box);
        box->setValue(value * factor);
    }
}

// --- Parameter choice and value slots ---

void MaterialTest::parameterChanged(QComboBox *changed, QComboBox *other, QDoubleSpinBox *minBox,
                                    QDoubleSpinBox *maxBox)
{
    if (const MaterialTestParamRange *row = rangeRow(isGalvo, selectedParam(changed)))
        setupRangeBoxes(*row, minBox, maxBox);
    // Both combos hold the same items in the same order, so equal rows mean the same parameter on
    // both axes. The other combo moves to the next row, or to the previous one from the end: with
    // six items, a clash at row 2 moves it to 3 and a clash at row 5 to 4. That runs its own slot,
    // which sets up its boxes and finds no clash, so the exchange stops there.
    const int index = changed->currentIndex();
    if (index >= 0 && index == other->currentIndex())
        other->setCurrentIndex(index + 1 == other->count() ? index - 1 : index + 1);
    regenerateUnlessSuppressed();
}

void MaterialTest::on_cbYParam_currentIndexChanged(int)
{
    parameterChanged(ui->cbYParam, ui->cbXParam, ui->sbYMin, ui->sbYMax);
}

void MaterialTest::on_cbXParam_currentIndexChanged(int)
{
    parameterChanged(ui->cbXParam, ui->cbYParam, ui->sbXMin, ui->sbXMax);
}

void MaterialTest::regenerateUnlessSuppressed()
{
    if (!suppressRegeneration)
        regenerate();
}

// Any change of size, count or range rebuilds the whole pattern; no part of the group is updated
// in place.
void MaterialTest::on_sbYSize_valueChanged(double) { regenerateUnlessSuppressed(); }
void MaterialTest::on_sbXSize_valueChanged(double) { regenerateUnlessSuppressed(); }
void MaterialTest::on_sbYCount_valueChanged(int) { regenerateUnlessSuppressed(); }
void MaterialTest::on_sbXCount_valueChanged(int) { regenerateUnlessSuppressed(); }
void MaterialTest::on_sbYMin_valueChanged(double) { regenerateUnlessSuppressed(); }
void MaterialTest::on_sbYMax_valueChanged(double) { regenerateUnlessSuppressed(); }
void MaterialTest::on_sbXMin_valueChanged(double) { regenerateUnlessSuppressed(); }
void MaterialTest::on_sbXMax_valueChanged(double) { regenerateUnlessSuppressed(); }

void MaterialTest::on_sbSupportHeight_valueChanged(double value)
{
    // Suppressed during setup, when the box is filled from this same preference and would write
    // back its rounded value.
    if (suppressRegeneration || !appGlobals.prefs)
        return;
    appGlobals.prefs->setSupportHeight(static_cast<float>(value) / units().lengthFactor);
}

// The change goes onto the undo stack instead of being written straight to the document. An equal
// height pushes nothing, and the suppression check keeps the first show from adding an undo step
// just because the box rounded the stored height.
void MaterialTest::on_sbMaterialHeight_valueChanged(double value)
{
    if (suppressRegeneration || !appGlobals.document)
        return;
    const float height = static_cast<float>(value) / units().lengthFactor;
    const float old = appGlobals.document->materialHeight;
    if (height != old)
        appGlobals.undoStack.push(new UndoEditMaterialHeight(height, old));
}

// --- First show ---

void MaterialTest::showEvent(QShowEvent *)
{
    if (firstShow)
        firstShowSetup();
}

int MaterialTest::startFromMode() const
{
    // Without a main window the origin counts as absolute, which leaves the centre boxes enabled.
    return mainWindow ? mainWindow->startFromMode() : kAbsoluteCoords;
}

void MaterialTest::firstShowSetup()
{
    // Stamps each item with its parameter number while the lists are still complete. This must
    // come before any removal, since row and parameter no longer agree afterwards.
    for (QComboBox *combo : {ui->cbXParam, ui->cbYParam}) {
        for (int i = 0; i < kParamCount && i < combo->count(); ++i)
            combo->setItemData(i, i, Qt::UserRole);
    }
    if (protocol) {
        isGalvo = protocol->IsGalvo();
        suppressRegeneration = true;
        if (const DeviceDefinition *device = protocol->device()) {
            ui->sbXCenter->setValue(device->Width / 2.0f);
            // A galvo field is treated as square, so its width serves for both centres.
            ui->sbYCenter->setValue((isGalvo ? device->Width : device->Height) / 2.0f);
        }
        const int startFrom = startFromMode();
        // With any other origin mode a gantry test does not take its place from these boxes, so
        // they are disabled and the tooltip says which mode enables them.
        if (!isGalvo && startFrom != kAbsoluteCoords) {
            const QString tip = tr("Origin mode must be 'Absolute Coords' to enable this setting.");
            for (QWidget *w : std::initializer_list<QWidget *>{ui->lblXCenter, ui->lblYCenter, ui->sbXCenter, ui->sbYCenter})
                w->setEnabled(false);
            ui->sbXCenter->setToolTip(tip);
            ui->sbYCenter->setToolTip(tip);
        }
        const bool send = protocol->SupportsSendToMemory();
        ui->pbSendFile->setVisible(send);
        ui->pbSendFile->setEnabled(send);
        ui->pbStart->setEnabled(true);
        if (protocol->SupportsJobFile()) {
            ui->pbSave->setText(tr("Save %1", "Save <laser file format name>").arg(protocol->GetJobFileType()));
        } else {
            ui->pbSave->setEnabled(false);
            ui->pbSave->setVisible(false);
        }
        // The ranges are set before the stored heights are loaded, or the old limits would clamp
        // them. regeneration is still suppressed, so loading writes nothing back.
        units().setupLengthSpinBox(ui->sbSupportHeight, 0.0f, kSupportHeightMax, kHeightStep, kHeightPower);
        units().setupLengthSpinBox(ui->sbMaterialHeight, 0.0f, kMaterialHeightMax, kHeightStep, kHeightPower);
        ui->sbSupportHeight->setSuffix(units().lengthAbbrev);
        ui->sbMaterialHeight->setSuffix(units().lengthAbbrev);
        if (appGlobals.prefs)
            ui->sbSupportHeight->setValue(appGlobals.prefs->supportHeight() * units().lengthFactor);
        if (appGlobals.document)
            ui->sbMaterialHeight->setValue(appGlobals.document->materialHeight * units().lengthFactor);
        const QString name = protocol->GetName();
        if (name != QLatin1String(MainWindow::kGlowmark2Name) && name != QLatin1String(MainWindow::kGlowmarkProName)) {
            for (QWidget *w : std::initializer_list<QWidget *>{ui->lblSupportHeight, ui->sbSupportHeight,
                                                               ui->lblMaterialHeight, ui->sbMaterialHeight})
                w->setVisible(false);
        }
    }

    // Set again for the case without a driver, which skips the block above. The two slots are then
    // called directly, because the boxes need the ranges of the initially selected parameters even
    // though no selection has changed.
    suppressRegeneration = true;
    on_cbYParam_currentIndexChanged(ui->cbYParam->currentIndex());
    on_cbXParam_currentIndexChanged(ui->cbXParam->currentIndex());

    // Without a driver the lists are those of a gantry device that answers no to everything.
    if (protocol && isGalvo) {
        for (QComboBox *combo : {ui->cbYParam, ui->cbXParam}) {
            // Pulse width is offered only if the driver supports it, and power is dropped where
            // the pulse width is fractional. Both combos get the same removals, which keeps their
            // rows comparable in parameterChanged.
            if (!protocol->SupportsPulseWidth())
                removeParamItem(combo, QPulse);
            if (protocol->IsGalvo() && protocol->PulseWidthIsFractional())
                removeParamItem(combo, Power);
        }
    } else {
        for (QComboBox *combo : {ui->cbYParam, ui->cbXParam}) {
            removeParamItem(combo, QPulse);
            if (!protocol || !protocol->SupportsFrequency())
                removeParamItem(combo, Frequency);
        }
        // Lowering the maximum also clamps a larger count already in the box.
        if (protocol && !protocol->IsStreaming()) {
            ui->sbXCount->setMaximum(kLimitedCount);
            ui->sbYCount->setMaximum(kLimitedCount);
        }
    }

    // These check box slots call regenerate without looking at the suppression flag, so a changed
    // tick builds a pattern at once. The rebuild at the end of this function replaces it.
    if (textCut && ui->cbEnableText->isChecked() != textCut->doOutput)
        ui->cbEnableText->setChecked(textCut->doOutput);
    if (borderCut) {
        // The border is always cut as a line, whatever type its setting arrived with.
        borderCut->mainSubLayer().type = CutType::Line;
        if (ui->cbEnableBorder->isChecked() != borderCut->doOutput)
            ui->cbEnableBorder->setChecked(borderCut->doOutput);
    }
    firstShow = false;
    // Lifted only now, when lists, ranges and ticks are final; the single rebuild that follows
    // then uses all of them.
    suppressRegeneration = false;
    regenerate();
}

// --- Regeneration ---

void MaterialTest::clearGenerated()
{
    // The shapes hold plain pointers to these settings, so the group must be destroyed first.
    generatedGroup.reset();
    generatedSettings.clear();
}

KFFont MaterialTest::labelFont() const
{
    if (globalFontRegistry) {
        KFFont found = globalFontRegistry->findFont(kArial);
        if (!found.name.isEmpty())
            return found;
    }
    // Without a registered Arial, the family the font configuration substitutes for it.
    KFFont entry;
    // QFontInfo reports the family that is really used for drawing, which may differ from the one
    // requested. The dialog's own family is the last resort.
    QString family = QFontInfo(QFont(kArial)).family();
    if (family.isEmpty())
        family = font().family();
    entry.font = QFont(family);
    entry.name = entry.displayName = family;
    return entry;
}

void MaterialTest::regenerate()
{
    clearGenerated();
    // Default values stand in for a missing base setting. It only needs to last for this call,
    // because the generated settings are copies.
    CutSetting fallback;
    for (CutSetting *base : {materialCut, textCut, borderCut}) {
        if (base) {
            // Clears the link on the base settings themselves, not just on the copies made below.
            base->LinkPath.clear();
            base->linkChanged = true;
        }
    }
    const CutSetting &material = materialCut ? *materialCut : fallback;
    const CutSetting &text = textCut ? *textCut : fallback;
    const CutSetting &border = borderCut ? *borderCut : fallback;

    const int ny = ui->sbYCount->value();
    const int nx = ui->sbXCount->value();
    const float w = static_cast<float>(ui->sbXSize->value());
    const float h = static_cast<float>(ui->sbYSize->value());
    const int py = selectedParam(ui->cbYParam);
    const int px = selectedParam(ui->cbXParam);
    const float cx = static_cast<float>(ui->sbXCenter->value());
    const float cy = static_cast<float>(ui->sbYCenter->value());
    // The range values stay in display units: the labels print them as they are, and
    // applyParameter converts them for each cell.
    const float yMin = static_cast<float>(ui->sbYMin->value());
    const float yMax = static_cast<float>(ui->sbYMax->value());
    const float xMin = static_cast<float>(ui->sbXMin->value());
    const float xMax = static_cast<float>(ui->sbXMax->value());

    const bool galvoLayout = protocol && protocol->IsGalvo();
    const bool fractional = galvoLayout && protocol->PulseWidthIsFractional();
    const float g = galvoLayout ? kGalvoGap : kGantryGap;
    const float limit = galvoLayout ? kGalvoLabelLimit : kGantryLabelLimit;
    // Plus or minus one per axis. Multiplying the offsets by it makes rows, columns and labels
    // keep their apparent order and side when the view is flipped.
    const Point2 s = appGlobals.prefs ? appGlobals.prefs->flipForView({1.0f, 1.0f}) : Point2{1.0f, 1.0f};
    const bool mirrorX = s.x < 0.0f;
    const bool mirrorY = s.y < 0.0f;

    generatedGroup = std::make_unique<GroupShape>();
    GroupShape *group = generatedGroup.get();
    int id = 0;
    // Copies a base setting and numbers it with the current `id`, which supplies palette index,
    // colour and priority. Callers raise `id` themselves afterwards, so it must be done before the
    // next call. A 5 by 5 test uses 0 to 24 for cells, 25 for text and 26 for the border.
    auto newSetting = [&](const CutSetting &from) {
        auto setting = std::make_unique<CutSetting>();
        setting->copyParameters(from, -1);
        setting->name = from.name;
        auto *entry = new LayerPaletteEntry;
        entry->index = id;
        entry->kind = kCellPaletteKind;
        entry->color = appGlobals.layerSlots.value(id).color;
        setting->setPaletteEntry(entry);
        setting->priority = id;
        CutSetting *raw = setting.get();
        generatedSettings.push_back(std::move(setting));
        return raw;
    };

    struct Cell
    {
        // Not owned here: the rectangles are held by plain pointers until the group receives them
        // after sorting.
        RectShape *rect;
        float exposure;
    };
    std::vector<Cell> cells;
    cells.reserve(static_cast<size_t>(ny) * static_cast<size_t>(nx));
    for (int r = 0; r < ny; ++r) {
        const float rowValue = axisValue(r, ny, yMin, yMax);
        for (int c = 0; c < nx; ++c) {
            const float columnValue = axisValue(c, nx, xMin, xMax);
            auto *rect = new RectShape;
            rect->halfWidth = w * 0.5f;
            rect->halfHeight = h * 0.5f;
            // Cell (0, 0) is centred on the origin and the others follow at size plus gap: 5 mm
            // wide cells with a 1.5 mm gap have centres at 0, 6.5 and 13. The whole group is moved
            // into place at the end.
            rect->setTransform(Matrix2x3::fromTranslation(
                {static_cast<float>(c) * (g + w) * s.x, static_cast<float>(r) * (g + h) * s.y}));
            CutSetting *setting = newSetting(material);
            // Cells are output even if the material setting has its output switched off.
            setting->doOutput = true;
            ++id;
            applyParameter(setting, py, rowValue);
            applyParameter(setting, px, columnValue);
            rect->cutSetting = setting;
            cells.push_back({rect, exposure(setting->constMainSubLayer())});
        }
    }
    // Children are added from the lowest exposure to the highest. The sort is stable, so cells of
    // equal exposure stay in row by row order. Priorities were given before sorting and still
    // follow the grid.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell &a, const Cell &b) { return exposureBefore(a.exposure, b.exposure); });
    for (const Cell &cell : cells)
        group->addChild(cell.rect, false);

    CutSetting *textSetting = newSetting(text);
    ++id;
    if (textSetting->hasScan() && galvoLayout)
        textSetting->mainSubLayer().floodFill = true;

    const KFFont font = labelFont();
    // All labels share the one text setting. A null rotation or scale skips that step, and `at` is
    // the label's position in the group's coordinates, before the group is centred.
    auto addLabel = [&](const QString &content, float height, int alignH, int alignV, const float *rotation,
                        const Point2 *scale, Point2 at) {
        auto *label = new TextShape;
        label->cutSetting = textSetting;
        label->font = font;
        label->weld = false;
        label->height = height;
        label->alignH = alignH;
        label->alignV = alignV;
        label->setText(content);
        Matrix2x3 m;
        if (rotation)
            m.fromRotation(*rotation);
        if (scale)
            m.scaleByPoint(*scale);
        m.translate(at);
        label->setTransform(m);
        group->insertChildAfter(label, nullptr, false);
    };

    const bool galvoTable = galvoLayout;
    auto rowOf = [&](int param) { return rangeRow(galvoTable, param); };
    auto suffixOf = [&](int param) {
        const MaterialTestParamRange *row = rowOf(param);
        return row && row->unitKind >= 0 && row->unitKind < kParamCount ? unitSuffixes[row->unitKind] : QString();
    };
    // Gives the name followed by the unit in brackets, or just the name for a parameter without a
    // unit.
    auto titleOf = [&](int param) {
        const QString suffix = suffixOf(param);
        return suffix.isEmpty() ? parameterName(param) : parameterName(param) + QStringLiteral(" (") + suffix + QLatin1Char(')');
    };
    const bool inches = units().kind >= kFirstInchKind;
    auto decimalsOf = [&](int param, float a, float b) {
        const MaterialTestParamRange *row = rowOf(param);
        int d = row ? row->decimals : 0;
        if (row && row->unitKind == UnitLength && inches)
            d += kInchExtraDecimals;
        // An axis with no decimals from 1 to 4 shows 1.0, 2.0 and so on, since its steps may be
        // fractional. From 10 to 50 the span is 40 and whole numbers remain.
        if (d == 0 && std::fabs(a - b) < kSmallRange)
            d = 1;
        return d;
    };
    const QLocale locale;
    // Set only when text is output. The title needs the same condition, so it never uses the zero.
    float t = 0.0f;

    if (textSetting->doOutput) {
        // A quarter turn whose direction reverses when exactly one axis is flipped. With both
        // flipped the signs cancel.
        const float theta = -std::numbers::pi_v<float> / 2.0f * s.x * s.y;
        const int xDecimals = decimalsOf(px, xMin, xMax);
        const int yDecimals = decimalsOf(py, yMin, yMax);
        const Point2 columnScale{1.0f, kLabelScale};
        for (int c = 0; c < nx; ++c) {
            const float v = axisValue(c, nx, xMin, xMax);
            // The height comes from the cell's width because the text is turned: its height lies
            // across the column. Row labels are not turned and use the cell's height.
            addLabel(locale.toString(static_cast<double>(v), 'f', xDecimals), kLabelScale * w, TextShape::AlignRight,
                     TextShape::AlignMiddle, &theta, &columnScale,
                     {static_cast<float>(c) * (g + w) * s.x, -kLabelScale * h * s.y});
        }
        const Point2 rowScale{kLabelScale, 1.0f};
        for (int r = 0; r < ny; ++r) {
            const float v = axisValue(r, ny, yMin, yMax);
            addLabel(locale.toString(static_cast<double>(v), 'f', yDecimals), kLabelScale * h, TextShape::AlignRight,
                     TextShape::AlignMiddle, nullptr, &rowScale,
                     {-kLabelScale * w * s.x, static_cast<float>(r) * (g + h) * s.y});
        }
        // Measured after the value labels are in, so that the axis titles clear them. Both titles
        // and the summary are placed from this one rectangle.
        const Rect2 b = freshBounds(group);
        // Cells of 5 by 5 mm give a text height of 3.75. On a gantry, 20 mm cells meet the limit
        // of 10 and give 7.5.
        t = kLabelScale * std::min({w, h, limit});
        // Halfway between the first and last column centres: five columns at a pitch of 6.5 give
        // 13.
        const float middleX = s.x * (g + w) * static_cast<float>(nx - 1) / 2.0f;
        addLabel(titleOf(px), t, TextShape::AlignCentre, TextShape::AlignTop, nullptr, nullptr,
                 {middleX, mirrorY ? b.y + b.height + g : b.y - g});
        addLabel(titleOf(py), t, TextShape::AlignCentre, TextShape::AlignBottom, &theta, nullptr,
                 {mirrorX ? b.x + b.width + g : b.x - g, s.y * (g + h) * static_cast<float>(ny - 1) / 2.0f});

        // The summary lists the parameters that are not on an axis, read from the base material
        // setting, since these are the same in every cell.
        const SubLayer &m = material.constMainSubLayer();
        const int lastParam = galvoLayout ? QPulse : Frequency;
        // `listed` counts from zero and skips parameters left out, so the line breaks after the
        // third entry shown for a galvo and after the second otherwise. There is at most one
        // break.
        const int breakAfter = galvoLayout ? 2 : 1;
        QString summary;
        int listed = 0;
        for (int param = Speed; param <= lastParam; ++param) {
            if (param == px || param == py)
                continue;
            bool applies = true;
            float value = 0.0f;
            switch (param) {
            case Speed:
                value = m.speed * units().speedFactor;
                break;
            case Power:
                applies = !fractional;
                value = m.maxPower;
                break;
            case Interval:
                // The line interval matters only for a material setting that fills.
                applies = material.hasFill();
                value = m.interval * units().lengthFactor;
                break;
            case Passes:
                value = static_cast<float>(m.numPasses);
                break;
            case Frequency:
                applies = protocol && protocol->SupportsFrequency();
                value = static_cast<float>(m.frequency) / kHertzPerKilohertz;
                break;
            case QPulse:
                applies = protocol && protocol->SupportsPulseWidth();
                value = m.QPulseWidth;
                break;
            default:
                break;
            }
            if (!applies)
                continue;
            const MaterialTestParamRange *row = rowOf(param);
            summary += parameterName(param) + QStringLiteral(": ")
                       + locale.toString(static_cast<double>(value), 'f', row ? row->decimals : 0);
            const QString suffix = suffixOf(param);
            if (!suffix.isEmpty())
                summary += QLatin1Char(' ') + suffix;
            summary += listed == breakAfter ? QStringLiteral("\n") : QStringLiteral("  ");
            ++listed;
        }
        const Point2 summaryScale{kSummaryWidthScale, 1.0f};
        // Trimming removes the separator left after the last entry, which would otherwise shift
        // the centred text. The summary goes on the opposite side from the column title.
        addLabel(summary.trimmed(), t, TextShape::AlignCentre, TextShape::AlignBottom, nullptr, &summaryScale,
                 {middleX, mirrorY ? b.y - kSummaryGapFactor * g : b.y + b.height + kSummaryGapFactor * g});
    }

    const QString title = ui->leTitle->text().trimmed();
    if (!title.isEmpty() && textSetting->doOutput) {
        // Measured again, now including the summary, so the title is placed beyond it.
        const Rect2 b = freshBounds(group);
        const Point2 titleScale{kSummaryWidthScale, 1.0f};
        addLabel(title, t, TextShape::AlignCentre, TextShape::AlignBottom, nullptr, &titleScale,
                 {s.x * (g + w) * static_cast<float>(nx - 1) / 2.0f,
                  mirrorY ? b.y - kTitleGapFactor * g : b.y + b.height + kTitleGapFactor * g});
    }
    Rect2 bounds = freshBounds(group);

    // Created even when its output is off, because the copy is what tells whether a border is
    // wanted.
    CutSetting *borderSetting = newSetting(border);
    if (borderSetting->doOutput) {
        // The enlarged rectangle is both the border and the basis for the centring and size below:
        // 40 by 30 mm becomes 46 by 36.
        bounds.inflate(kBorderMargin);
        auto *rect = new RectShape;
        rect->halfWidth = bounds.width * 0.5f;
        rect->halfHeight = bounds.height * 0.5f;
        rect->setTransform(Matrix2x3::fromTranslation(bounds.center()));
        rect->cutSetting = borderSetting;
        group->addChild(rect, false);
    }

    const Point2 centre = bounds.center();
    // Moves the middle of everything, labels and border included, to the requested centre, not the
    // middle of the cells alone. `bounds` keeps the position from before the move, so only its
    // size is used from here on.
    group->setTransform(Matrix2x3::fromTranslation({cx - centre.x, cy - centre.y}));
    // Callers ask the group for its bounds next, and these must reflect the move.
    group->cacheFlags |= ShapeCache::kAnyBoundsDirty;

    const int decimals = inches ? kOutputDecimalsInch : kOutputDecimalsMm;
    ui->lblOutputSize->setText(tr("Output Size:") + QLatin1Char(' ')
                               + locale.toString(static_cast<double>(bounds.width * units().lengthFactor), 'f', decimals)
                               + QStringLiteral(" x ")
                               + locale.toString(static_cast<double>(bounds.height * units().lengthFactor), 'f', decimals)
                               + QLatin1Char(' ') + units().lengthAbbrev);
}

// --- Running ---

void MaterialTest::runTest(const Rect2 &bounds, int jobKind)
{
    if (!mainWindow || !generatedGroup)
        return;
    const PatternRunPreferences held;
    // Each setter returns the former value, which is put back once runJob returns. Any early
    // return added in between must restore both.
    const bool cutSelected = mainWindow->setCutSelectedGraphics(false);
    const bool optimizeCuts = mainWindow->setOptimizeCuts(false);
    mainWindow->runJob({generatedGroup.get()}, bounds, jobKind, nullptr, this);
    mainWindow->setCutSelectedGraphics(cutSelected);
    mainWindow->setOptimizeCuts(optimizeCuts);
}

void MaterialTest::regenerateAndRun(int jobKind)
{
    // Always leaves a group behind, so the next line may use it without a check. Rebuilding also
    // picks up edits to the base settings made since the last build.
    regenerate();
    runTest(generatedGroup->bounds(), jobKind);
}

void MaterialTest::on_pbPreview_clicked() { regenerateAndRun(4); }
void MaterialTest::on_pbStart_clicked() { regenerateAndRun(1); }
void MaterialTest::on_pbSendFile_clicked() { regenerateAndRun(2); }
void MaterialTest::on_pbSave_clicked() { regenerateAndRun(3); }

void MaterialTest::on_pbFrame_clicked()
{
    regenerate();
    if (!mainWindow)
        return;
    // Advanced framing reports through its last two arguments how far the pattern was moved and
    // whether a start was requested. The offset is added to the centre boxes before the start, so
    // the rebuilt job lands where the frame was left: a centre of 55 moved by 2 becomes 57.
    if (protocol && protocol->IsGalvo()) {
        bool startRequested = false;
        Point2 offset;
        mainWindow->frameShapesAdvanced(this, {generatedGroup.get()}, startRequested, offset);
        if (offset.x != 0.0f || offset.y != 0.0f) {
            ui->sbXCenter->setValue(ui->sbXCenter->value() + offset.x);
            ui->sbYCenter->setValue(ui->sbYCenter->value() + offset.y);
        }
        if (startRequested)
            regenerateAndRun(1);
        return;
    }
    const Rect2 bounds = generatedGroup->bounds();
    mainWindow->frameShapes(bounds, bounds, 0.0f, false);
}

void MaterialTest::on_pbPause_clicked()
{
    if (!protocol)
        return;
    // The button text changes only once the driver reports the new state, so a pause or resume
    // that did not take effect leaves it as it was.
    if (protocol->IsPaused()) {
        protocol->Resume(false);
        if (!protocol->IsPaused())
            ui->pbPause->setText(tr("Pause"));
    } else {
        protocol->Pause();
        if (protocol->IsPaused())
            ui->pbPause->setText(tr("Resume"));
    }
}

void MaterialTest::on_pbStop_clicked()
{
    if (protocol)
        protocol->Stop();
}

// --- Editing the base settings ---

bool MaterialTest::runCutSettingEditor(CutSetting *setting, bool, CutSetting &edited)
{
    // The editor matches the device type recorded at the first show. `edited` is written only on
    // acceptance, and false means the caller must ignore it.
    if (isGalvo) {
        CutSettingEditGalvo editor(this);
        editor.setSetting(setting, protocol);
        if (editor.exec() != QDialog::Accepted)
            return false;
        edited = editor.editedSetting();
        return true;
    }
    CutSettingEdit editor(this);
    editor.setSetting(setting, protocol);
    if (editor.exec() != QDialog::Accepted)
        return false;
    edited = editor.editedSetting();
    return true;
}

void MaterialTest::editCutSetting(CutSetting *setting, bool isMaterial)
{
    if (!setting)
        return;
    // Copied before the editor opens, because the editor is given the live setting. Comparing the
    // result with this copy avoids an undo step when the user accepts without changing anything.
    const CutSetting kept(*setting);
    CutSetting edited;
    if (!runCutSettingEditor(setting, isMaterial, edited))
        return;
    if (!edited.differences(kept).isEmpty())
        appGlobals.undoStack.push(new UndoReplaceCutSetting(setting, edited, false));
}

void MaterialTest::on_pbEditMat_clicked()
{
    editCutSetting(materialCut, true);
}

void MaterialTest::on_pbEditTextMat_clicked()
{
    editCutSetting(textCut, false);
    // The editor can change the output flag, so the check box is brought into line with it.
    if (textCut)
        ui->cbEnableText->setChecked(textCut->doOutput);
}

void MaterialTest::on_pbEditBorderMat_clicked()
{
    if (!borderCut)
        return;
    // Forced to a line before editing, so the editor opens on that type, and again afterwards in
    // case the user chose another.
    borderCut->mainSubLayer().type = CutType::Line;
    editCutSetting(borderCut, false);
    borderCut->mainSubLayer().type = CutType::Line;
    ui->cbEnableBorder->setChecked(borderCut->doOutput);
}

void MaterialTest::on_cbEnableText_stateChanged(int state)
{
    // Writes the flag straight to the base setting, without an undo step. The rebuild then copies
    // it, which decides whether labels, summary and title are generated at all.
    if (textCut)
        textCut->doOutput = state != 0;
    regenerate();
}

void MaterialTest::on_cbEnableBorder_stateChanged(int state)
{
    if (borderCut)
        borderCut->doOutput = state != 0;
    regenerate();
}
