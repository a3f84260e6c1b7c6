// The head-camera wizard's own target: its two layers, the grid and tag-board patterns, and
// framing and running them through the main window without touching the open document.

#include "ui/camera/HeadCameraAlignmentWizard.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "laser/Protocol.h"
#include "ui/camera/Ui_HeadCameraAlignmentWizard.h"
#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QDebug>
#include <QDoubleSpinBox>

namespace {

// Eight circles at this pitch end at radius 25, equal to kGridHalfLength, so the outermost one
// touches the ends of the two axis lines.
constexpr float kGridPitch = 3.125f;
constexpr int kCircleCount = 8;
constexpr int kGridPaths = 8;
constexpr float kGridHalfLength = 25.0f;
constexpr float kLabelHeight = 4.0f;
constexpr float kLabelOneShift = 0.75f;
constexpr float kLabelTwoX = 0.25f, kLabelTwoY = 0.5f;
// This layout has to agree with HeadCameraFrameProcessingJob: 7 columns by 5 rows, first id 327,
// pitch 1.5 x tag size. Changing one side alone pairs detected tags with wrong board positions.
// Cell 17 is column 3, row 2, the centre, where the cross takes the place of id 344.
constexpr int kTagColumns = 7;
constexpr int kTagCells = 35;
constexpr int kCrossCell = 17;
constexpr int kFirstTagId = 327;
constexpr float kTagPitchFactor = 1.5f;
constexpr int kBoardCentreColumn = 3, kBoardTopRow = 2;
constexpr float kTitleOffsetFactor = 3.5f;
constexpr int kAprilTag36h11 = 259;
constexpr int kGridLineSlot = 0, kLabelFillSlot = 1;
const char *const kTitle = "Kerfora Alignment";

// Shown units per stored unit. A factor of 0 or less counts as 1, so callers can divide by the
// result.
float lengthFactor()
{
    return appGlobals.deviceUnits.lengthFactor > 0 ? appGlobals.deviceUnits.lengthFactor : 1.0f;
}

float speedFactor()
{
    return appGlobals.deviceUnits.speedFactor > 0 ? appGlobals.deviceUnits.speedFactor : 1.0f;
}

Rect2 freshBounds(Shape *shape)
{
    // Marked dirty first, so that the bounds are not taken from a cache filled before the shape
    // was placed.
    shape->cacheFlags |= ShapeCache::kAnyBoundsDirty;
    return shape->bounds();
}

void tieToPalette(CutSetting *layer, int slot)
{
    auto *entry = new LayerPaletteEntry;
    entry->index = slot;
    entry->kind = LayerPaletteEntry::KindColour;
    entry->color = appGlobals.layerSlots.value(slot).color;
    layer->setPaletteEntry(entry);
    layer->priority = slot;
}

} // namespace

void HeadCameraAlignmentWizard::buildTarget()
{
    if (mode == kManualMode)
        buildGridTarget();
    else if (mode == kAutomatedMode)
        buildTagTarget(float(form->sbTagSize->value()) / lengthFactor(),
                       float(form->sbTextSize->value()) / lengthFactor());
}

void HeadCameraAlignmentWizard::clearTargetShapes()
{
    // The list owns its shapes, so they are deleted before it is emptied. The layers are only
    // unlisted, because the next build uses them again.
    qDeleteAll(targetShapes);
    targetShapes.clear();
    targetLayers.clear();
}

namespace {

// What both builders share: the centring transform, the mirrors and the label font.
struct TargetFrame
{
    Matrix2x3 centre;
    float sx = 1.0f;
    float sy = 1.0f;
    KFFont font;
};

KFFont labelFont(const QString &family)
{
    // Without a registry, or when it returns an unnamed entry, the font is made from the family
    // name alone, so the labels still get one.
    if (globalFontRegistry) {
        KFFont found = globalFontRegistry->findFont(family);
        if (!found.name.isEmpty())
            return found;
    }
    KFFont entry;
    entry.font = QFont(family);
    entry.name = entry.displayName = family;
    return entry;
}

} // namespace

// Both builders begin here: the old shapes go first, because place() only appends. The centre is
// half the device size, or half the workspace's machine size without a device, so 400 x 300 gives
// (200, 150).
static TargetFrame startTarget(HeadCameraAlignmentWizard &w)
{
    w.clearTargetShapes();
    TargetFrame f;
    const float width = w.device ? w.device->Width : appGlobals.workspace.machineSize.x;
    const float height = w.device ? w.device->Height : appGlobals.workspace.machineSize.y;
    f.centre = Matrix2x3::fromTranslation(Point2(width / 2.0f, height / 2.0f));
    tieToPalette(w.gridLineLayer, kGridLineSlot);
    tieToPalette(w.labelFillLayer, kLabelFillSlot);
    w.targetLayers = {w.gridLineLayer, w.labelFillLayer};
    if (AppPrefs *prefs = appGlobals.prefs) {
        f.sx = prefs->ViewMirrorX ? -1.0f : 1.0f;
        f.sy = prefs->ViewMirrorY ? -1.0f : 1.0f;
    }
    f.font = labelFont(w.font().family());
    return f;
}

// Hands the shape over to targetShapes, whose contents clearTargetShapes() deletes. Both steps are
// plain translations: offset (45, 0) from centre (200, 150) lands at (245, 150).
static void place(HeadCameraAlignmentWizard &w, const TargetFrame &f, Shape *shape, CutSetting *layer, Point2 offset)
{
    shape->cutSetting = layer;
    Matrix2x3 m = f.centre;
    m.translate(offset);
    shape->setTransform(m);
    w.targetShapes.append(shape);
}

static TextShape *label(const TargetFrame &f, const QString &text, float height, int32_t alignV)
{
    auto *t = new TextShape;
    t->font = f.font;
    t->height = height;
    t->alignH = TextShape::AlignCentre;
    t->alignV = alignV;
    t->setText(text);
    return t;
}

// Has to follow the last place(), as the bounds cover just the shapes listed by then. Starting
// from the first shape keeps stale bounds out of the union; an empty list leaves targetBounds as
// it was.
void HeadCameraAlignmentWizard::finishTarget()
{
    if (targetShapes.isEmpty())
        return;
    targetBounds = freshBounds(targetShapes.first());
    for (Shape *s : targetShapes)
        targetBounds.unite(freshBounds(s));
}

void HeadCameraAlignmentWizard::buildGridTarget()
{
    const TargetFrame f = startTarget(*this);
    // Pass 0 adds only the label 0, pass 1 the first circle and the labels 1 and 2, and later
    // passes one circle each. Unmirrored, the labels sit at (0, 1), (3.875, 1) and (0.25, -2.625)
    // from the centre.
    for (int i = 0; i <= kCircleCount; ++i) {
        const float r = float(i) * kGridPitch * f.sx;
        if (i >= 1) {
            auto *circle = new EllipseShape;
            circle->halfWidth = circle->halfHeight = r;
            place(*this, f, circle, gridLineLayer, Point2(0.0f, 0.0f));
        }
        if (i == 0 || i == 1) {
            const float x = float(i) * kGridPitch + (i == 1 ? kLabelOneShift * f.sx : 0.0f);
            place(*this, f, label(f, QString::number(i), kLabelHeight, TextShape::AlignMiddle), labelFillLayer,
                  Point2(x, f.sy));
        }
        if (i == 1)
            place(*this, f, label(f, QStringLiteral("2"), kLabelHeight, TextShape::AlignMiddle), labelFillLayer,
                  Point2(kLabelTwoX * f.sx * f.sy, (kLabelTwoY - kGridPitch * f.sx) * f.sy));
    }
    // Each path holds the lines at distance g on both sides of the axes; pass 0 has one each way,
    // because g and -g coincide. Directions alternate so that a line starts near the end of the
    // one before: towards +y at x = g, back at x = -g, then towards +x at y = -g and back at y =
    // g.
    for (int i = 0; i < kGridPaths; ++i) {
        const float g = float(i) * kGridPitch, L = kGridHalfLength;
        auto *path = new PathShape;
        path->addLine(Point2(g, -L), Point2(g, L));
        if (i > 0)
            path->addLine(Point2(-g, L), Point2(-g, -L));
        path->addLine(Point2(-L, -g), Point2(L, -g));
        if (i > 0)
            path->addLine(Point2(L, g), Point2(-L, g));
        place(*this, f, path, gridLineLayer, Point2(0.0f, 0.0f));
    }
    finishTarget();
}

void HeadCameraAlignmentWizard::buildTagTarget(float tagSize, float textSize)
{
    const TargetFrame f = startTarget(*this);
    const float t = tagSize;
    auto *cross = new PathShape;
    cross->addLine(Point2(t / 2.0f, 0.0f), Point2(-t / 2.0f, 0.0f));
    cross->addLine(Point2(0.0f, t / 2.0f), Point2(0.0f, -t / 2.0f));
    place(*this, f, cross, gridLineLayer, Point2(0.0f, 0.0f));
    const float pitch = kTagPitchFactor * t;
    for (int i = 0; i < kTagCells; ++i) {
        if (i == kCrossCell)
            continue;
        // r counts from the centre row, so cell 0 is column 0, row -2, and at tag size 20 its
        // unmirrored offset is (-90, -60). Mirroring changes the sign of the offset only; the
        // symbol itself is not flipped.
        const int c = i % kTagColumns, r = i / kTagColumns - kBoardTopRow;
        auto *tag = new BarCodeShape;
        tag->setBarCodeType(kAprilTag36h11);
        tag->setEvalMode(BarCodeShape::EvalNone);
        tag->content = QByteArray::number(kFirstTagId + i);
        tag->setSize(Point2(t, t));
        tag->markSymbolChanged();
        place(*this, f, tag, labelFillLayer,
              Point2(float(c - kBoardCentreColumn) * pitch * f.sx, float(r) * pitch * f.sy));
    }
    // 3.5 tag sizes are two row pitches of 1.5 plus half a tag, which puts the title beyond the
    // centres of row -2.
    if (form->cbEnableText->isChecked())
        place(*this, f, label(f, QString::fromLatin1(kTitle), textSize, TextShape::AlignTop), labelFillLayer,
              Point2(0.0f, -kTitleOffsetFactor * t * f.sy));
    finishTarget();
}

void HeadCameraAlignmentWizard::editTargetSetting(CutSetting *layer, bool isGridLines)
{
    Q_UNUSED(isGridLines); // the editors offer no reduced view of their own
    if (!layer)
        return;
    // Kept for the comparison at the end, so accepting without a change does not write to the
    // layer. A null protocol gets the standard editor.
    const CutSetting before(*layer);
    CutSetting edited;
    Protocol *protocol = appGlobals.protocol;
    if (protocol && protocol->IsGalvo()) {
        CutSettingEditGalvo editor(this);
        editor.setSetting(layer, protocol);
        if (editor.exec() != QDialog::Accepted)
            return;
        edited = editor.editedSetting();
    } else {
        CutSettingEdit editor(this);
        editor.setSetting(layer, protocol);
        if (editor.exec() != QDialog::Accepted)
            return;
        edited = editor.editedSetting();
    }
    // The layer lives and dies with this wizard, so the edit goes straight in: an undo step on
    // the application's history would outlive it.
    if (!edited.differences(before).isEmpty())
        *layer = edited;
}

void HeadCameraAlignmentWizard::showLayerFields()
{
    // Blocked because the change handlers would write the shown values back, rounded to the
    // fields' decimals, and would set the minimum power to the maximum.
    const QSignalBlocker a(form->sbLinePower), b(form->sbLineSpeed), c(form->sbFillPower), d(form->sbFillSpeed);
    form->sbLinePower->setValue(double(gridLineLayer->mainSubLayer().maxPower));
    form->sbLineSpeed->setValue(double(gridLineLayer->mainSubLayer().speed * speedFactor()));
    form->sbFillPower->setValue(double(labelFillLayer->mainSubLayer().maxPower));
    form->sbFillSpeed->setValue(double(labelFillLayer->mainSubLayer().speed * speedFactor()));
}

// One field sets both ends of the power range, so a typed value gives a constant power.
void HeadCameraAlignmentWizard::on_sbLinePower_valueChanged(double d)
{
    gridLineLayer->mainSubLayer().minPower = gridLineLayer->mainSubLayer().maxPower = float(d);
}

void HeadCameraAlignmentWizard::on_sbLineSpeed_valueChanged(double d)
{
    gridLineLayer->mainSubLayer().speed = float(d) / speedFactor();
}

void HeadCameraAlignmentWizard::on_sbFillPower_valueChanged(double d)
{
    labelFillLayer->mainSubLayer().minPower = labelFillLayer->mainSubLayer().maxPower = float(d);
}

void HeadCameraAlignmentWizard::on_sbFillSpeed_valueChanged(double d)
{
    labelFillLayer->mainSubLayer().speed = float(d) / speedFactor();
}

void HeadCameraAlignmentWizard::on_pbEditLineMat_clicked()
{
    editTargetSetting(gridLineLayer, true);
    // Through the change handlers: a new maximum power becomes the minimum too.
    form->sbLinePower->setValue(double(gridLineLayer->mainSubLayer().maxPower));
    form->sbLineSpeed->setValue(double(gridLineLayer->mainSubLayer().speed * speedFactor()));
}

void HeadCameraAlignmentWizard::on_pbEditFillMat_clicked()
{
    editTargetSetting(labelFillLayer, false);
    // setValue() signals only when the value differs from the one shown, so an unchanged maximum
    // leaves an edited minimum as it is.
    form->sbFillPower->setValue(double(labelFillLayer->mainSubLayer().maxPower));
    form->sbFillSpeed->setValue(double(labelFillLayer->mainSubLayer().speed * speedFactor()));
}

void HeadCameraAlignmentWizard::on_cbEnableText_stateChanged(int state)
{
    Q_UNUSED(state); // read by the next build
}

void HeadCameraAlignmentWizard::on_pbFrame_clicked()
{
    // Rebuilt on each press, so the current sizes, title option and mirroring are what gets
    // framed.
    buildTarget();
    if (MainWindow *w = window())
        w->frameShapes(targetBounds, targetBounds, 0.0f, false);
}

// Runs the target under its own preferences: cut optimisation on, simple mode and position display
// off. These are application-wide, so the old values are read before being overwritten and put
// back once runJob() returns; a further override needs both steps. The build comes first because
// it fills targetShapes and targetBounds.
void HeadCameraAlignmentWizard::runTargetJob(int kind)
{
    buildTarget();
    MainWindow *w = window();
    AppPrefs *prefs = appGlobals.prefs;
    if (!w || !prefs) {
        qDebug() << "HeadCameraAlignmentWizard: job aborted. No main window.";
        return;
    }
    const bool simple = prefs->SimpleMode, showPosition = prefs->ShowLaserPosition;
    const bool optimize = prefs->Optimize_OptimizeCuts, reverse = prefs->Optimize_AllowReverse;
    const bool reduce = prefs->Optimize_ReduceTravel;
    const bool cutSelected = w->setCutSelectedGraphics(false);
    const bool previousOptimize = w->setOptimizeCuts(true);
    prefs->Optimize_OptimizeCuts = prefs->Optimize_AllowReverse = prefs->Optimize_ReduceTravel = true;
    prefs->ShowLaserPosition = prefs->SimpleMode = false;
    w->runJob(targetShapes, targetBounds, kind, nullptr, this);
    prefs->SimpleMode = simple;
    prefs->ShowLaserPosition = showPosition;
    prefs->Optimize_OptimizeCuts = optimize;
    prefs->Optimize_AllowReverse = reverse;
    prefs->Optimize_ReduceTravel = reduce;
    w->setCutSelectedGraphics(cutSelected);
    w->setOptimizeCuts(previousOptimize);
}

// The four buttons differ only in the number handed on to runJob(), so each one rebuilds the
// target and overrides the preferences in the same way.
void HeadCameraAlignmentWizard::on_pbStart_clicked() { runTargetJob(1); }
void HeadCameraAlignmentWizard::on_pbSend_clicked() { runTargetJob(2); }
void HeadCameraAlignmentWizard::on_pbSave_clicked() { runTargetJob(3); }
void HeadCameraAlignmentWizard::on_pbPreview_clicked() { runTargetJob(4); }
