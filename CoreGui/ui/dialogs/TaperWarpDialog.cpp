/*
 * Warps the given shapes to fit a tapered body, live while the dialog is open. Showing the dialog
 * or changing a field runs applyWarp(), which works out how much one edge of the shapes' bounds
 * must shrink or grow, undoes the previous warp and makes a new one from the sources. The result
 * is held as one undo group in warp. The field values are kept in millimetres in a static record
 * that outlives the dialog and fills the next one.
 */
#include "ui/dialogs/TaperWarpDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/shapeops/ShapeWarp.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoGroup.h"
#include "ui/dialogs/Ui_TaperWarpDialog.h"
#include "ui/prefs/AppPrefs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLocale>

namespace {

// Millimetre fields: the diameters and the length, two millimetre decimals.
constexpr float kMmMin = 1.0f;
constexpr float kMmDiameterMax = 500.0f;
constexpr float kMmLengthMax = 1000.0f;
constexpr float kMmStep = 1.0f;
constexpr int kMmPower = 2;
// Inch fields, set in inches: sixteenths, four decimals.
constexpr float kInchMin = 0.0625f;
constexpr float kInchDiameterMax = 20.0f;
constexpr float kInchLengthMax = 40.0f;
constexpr float kInchStep = 0.0625f;
constexpr int kInchDecimals = 4;
// What an inch user sees before the dialog was ever used.
constexpr float kInchTopFirst = 4.0f;
constexpr float kInchBottomFirst = 3.75f;
constexpr float kInchLengthFirst = 6.0f;
// The unit kinds that show inches.
constexpr int kFirstInchKind = 2;
constexpr int kLastInchKind = 5;
constexpr int kCorrectionDigits = 6;
constexpr double kPercent = 100.0;

// Kinds 2 to 5 count as inches, both ends included; the rest take the millimetre branch of the
// constructor.
bool inches(const DisplayUnits &units)
{
    return units.kind >= kFirstInchKind && units.kind <= kLastInchKind;
}

} // namespace

TaperWarpDialog::Remembered TaperWarpDialog::remembered;

TaperWarpDialog::TaperWarpDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_TaperWarpDialog>())
{
    ui->setupUi(this);
    QMetaObject::connectSlotsByName(this);

    // The slots are already connected here. Without this flag the first setValue would run
    // applyWarp(), which copies all fields into remembered and so would overwrite the values not
    // yet shown.
    updating = true;
    const DisplayUnits &units = appGlobals.displayUnits;
    if (inches(units)) {
        const float f = units.lengthFactor;
        DisplayUnits::setupSpinBoxRange(ui->sbTopDiam, kInchMin, kInchDiameterMax, kInchStep, kInchDecimals);
        DisplayUnits::setupSpinBoxRange(ui->sbBotDiam, kInchMin, kInchDiameterMax, kInchStep, kInchDecimals);
        DisplayUnits::setupSpinBoxRange(ui->sbLength, kInchMin, kInchLengthMax, kInchStep, kInchDecimals);
        // Remembered sizes are millimetres and need the factor, while the first-use values are
        // already inches: 101.6 mm at 1/25.4 shows as 4.
        ui->sbTopDiam->setValue(double(remembered.usedBefore ? remembered.top * f : kInchTopFirst));
        ui->sbBotDiam->setValue(double(remembered.usedBefore ? remembered.bottom * f : kInchBottomFirst));
        ui->sbLength->setValue(double(remembered.usedBefore ? remembered.length * f : kInchLengthFirst));
        labelUnits();
    } else {
        units.setupLengthSpinBox(ui->sbTopDiam, kMmMin, kMmDiameterMax, kMmStep, kMmPower);
        units.setupLengthSpinBox(ui->sbBotDiam, kMmMin, kMmDiameterMax, kMmStep, kMmPower);
        units.setupLengthSpinBox(ui->sbLength, kMmMin, kMmLengthMax, kMmStep, kMmPower);
        ui->sbTopDiam->setValue(double(remembered.top));
        ui->sbBotDiam->setValue(double(remembered.bottom));
        ui->sbLength->setValue(double(remembered.length));
    }
    ui->cbOrientation->setCurrentIndex(remembered.orientation);
    updating = false;
}

// From now on an inch dialog opens with the remembered sizes instead of the first-use ones,
// however this dialog was closed.
TaperWarpDialog::~TaperWarpDialog()
{
    remembered.usedBefore = true;
}

void TaperWarpDialog::labelUnits()
{
    const QString name = appGlobals.displayUnits.lengthName;
    ui->lblTopUnit->setText(name);
    ui->lblBotUnit->setText(name);
    ui->lblLengthUnit->setText(name);
}

// Measures the unwarped shapes once; later warps reuse these bounds. Nothing is warped here: the
// list takes effect at the next field change or show event, so call this before showing the
// dialog.
void TaperWarpDialog::setShapes(const QList<Shape *> &list)
{
    shapes = list;
    bounds = boundsOfShapes(list);
    size = {bounds.width, bounds.height};
}

// Starts from the plain rectangle and moves two corners, centring an edge of length s on the
// middle of the bounds; the opposite edge keeps its size. For bounds 100 wide at x = 0, Top with s
// = 90 puts the edge from x = 5 to x = 95. A mirror flag selects the opposite edge.
void TaperWarpDialog::taperCorners(const Rect2 &b, int orientation, float s, bool mirrorX,
                                   bool mirrorY, Point2 corners[4])
{
    corners[0] = {b.x, b.y};
    corners[1] = {b.x, b.y + b.height};
    corners[2] = {b.x + b.width, b.y};
    corners[3] = {b.x + b.width, b.y + b.height};
    const Point2 c = b.center();
    if (orientation == Top) {
        // The edge at y is corners 0 and 2, the one at y + h corners 1 and 3.
        Point2 *left = mirrorY ? &corners[1] : &corners[0];
        Point2 *right = mirrorY ? &corners[3] : &corners[2];
        left->x = c.x - s * 0.5f;
        right->x = c.x + s * 0.5f;
        return;
    }
    // The edge at x is corners 0 and 1, the one at x + w corners 2 and 3.
    const bool atFarEdge = (orientation == Left) != mirrorX;
    Point2 *low = atFarEdge ? &corners[2] : &corners[0];
    Point2 *high = atFarEdge ? &corners[3] : &corners[1];
    low->y = c.y - s * 0.5f;
    high->y = c.y + s * 0.5f;
}

void TaperWarpDialog::applyWarp()
{
    const float f = appGlobals.displayUnits.lengthFactor;
    // The index is used directly as the orientation, so the combo box entries must keep the order
    // of the orientation values.
    remembered.orientation = ui->cbOrientation->currentIndex();
    remembered.top = float(ui->sbTopDiam->value()) / f;
    remembered.bottom = float(ui->sbBotDiam->value()) / f;
    remembered.length = float(ui->sbLength->value()) / f;

    const int orientation = remembered.orientation;
    const float along = orientation == Top ? size.y : size.x;
    const float across = orientation == Top ? size.x : size.y;
    // The diameter changes linearly over the length, so shapes covering part of it get that part
    // of the change. Top 90, bottom 100, length 100 and shapes 50 along give 0.5 * (0.9 - 1) + 1 =
    // 0.95; an edge 80 across becomes 76. Equal diameters give 1. The fields' minimums are above
    // zero, which keeps both divisions defined.
    const float ratio = along / remembered.length * (remembered.top / remembered.bottom - 1.0f) + 1.0f;
    ui->lblCorrection->setText(tr("Correction: %0").replace(
        QLatin1String("%0"), QLocale().toString(double(ratio) * kPercent, 'g', kCorrectionDigits)));

    // Without preferences the view counts as unmirrored.
    const AppPrefs *prefs = appGlobals.prefs;
    ShapeWarp engine;
    engine.sourceRect = bounds;
    taperCorners(bounds, orientation, ratio * across, prefs && prefs->ViewMirrorX,
                 prefs && prefs->ViewMirrorY, engine.corners);

    // The sources come back into the design before they are warped again, so every warp
    // starts from them and never from an earlier one.
    if (warp) {
        warp->undo();
        delete warp;
        warp = nullptr;
    }
    // With no shapes the fields are still remembered and the correction still shown, and warp
    // stays null.
    if (shapes.isEmpty())
        return;
    engine.sources = shapes;
    engine.warpShapes(true);
    const QList<Shape *> warped = engine.results;

    auto *group = new UndoGroup;
    group->groupName = tr("Warp shapes");
    // Each command applies itself when made; the group undoes from its head, the newest.
    group->children.prepend(new UndoAddNewShapes(warped, nullptr, false));
    group->children.prepend(new UndoChangeSelection(warped));
    // Made last and so at the head: undo brings the sources back first, then restores the
    // selection, then removes the warped shapes.
    group->children.prepend(new UndoDeleteShapes(shapes, false, false));
    warp = group;
    sendLaserEvent(LaserEventType::ViewChanged);
}

void TaperWarpDialog::showEvent(QShowEvent *event)
{
    // Makes the first warp, since the constructor holds the slots back while it fills the fields.
    applyWarp();
    QDialog::showEvent(event);
}

void TaperWarpDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // This sets the form's own texts again, so the inch unit names have to be put back after
        // it.
        ui->retranslateUi(this);
        if (inches(appGlobals.displayUnits))
            labelUnits();
    }
    QDialog::changeEvent(event);
}

void TaperWarpDialog::on_cbOrientation_currentIndexChanged(int index)
{
    Q_UNUSED(index);
    if (!updating)
        applyWarp();
}

void TaperWarpDialog::on_sbTopDiam_valueChanged(double value)
{
    Q_UNUSED(value);
    if (!updating)
        applyWarp();
}

void TaperWarpDialog::on_sbLength_valueChanged(double value)
{
    Q_UNUSED(value);
    if (!updating)
        applyWarp();
}

void TaperWarpDialog::on_sbBotDiam_valueChanged(double value)
{
    Q_UNUSED(value);
    if (!updating)
        applyWarp();
}
