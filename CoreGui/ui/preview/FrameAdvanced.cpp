#include "ui/preview/FrameAdvanced.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "document/pathengine/PathTree.h"
#include "document/shapeops/ConvexHull.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoMoveShapes.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoScaleShapes.h"
#include "document/undo/UndoStack.h"
#include "laser/Protocol.h"
#include "laser/galvo/GalvoSequence.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "planning/BandSlicing.h"
#include "planning/BitmapTracer.h"
#include "planning/CutBuilder.h"
#include "planning/CylinderWarp.h"
#include "ui/mainwindow/JobStartPrompts.h"
#include "ui/preview/Ui_FrameAdvanced.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/trace/TracePlacement.h"
#include "ui/widgets/ArrowKeyHandler.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

int FrameAdvanced::frameRunCount = 0;

namespace {

constexpr float kDefaultDiameter = 50.0f;
constexpr float kDefaultMirrorDistance = 100.0f;
constexpr int kProgressMinWidth = 300;
constexpr int kProgressRange = 1000;
constexpr int kProgressDelayMs = 100;
constexpr int kNextModeAfterContour = 1;
constexpr double kPi = 3.14159265358979323846;

AppPrefs *prefs()
{
    return appGlobals.prefs;
}

Point2 firstVertex(const PathShape *p)
{
    return p->vertexPos(0);
}

Point2 lastVertex(const PathShape *p)
{
    return p->vertexPos(p->vertCount() - 1);
}

// The list's points from its first: a jump to the first, the beam on along the rest.
void appendClosed(QList<Point2> &list, const QList<Point2> &points, Point2 shift)
{
    if (points.isEmpty())
        return;
    const Point2 start = points.first() - shift;
    list.append({-start.x, -start.y});
    for (qsizetype i = 1; i < points.size(); ++i)
        list.append(points[i] - shift);
    list.append(start);
}

QList<Point2> verticesOf(const PathShape *p)
{
    QList<Point2> points;
    points.reserve(p->vertCount());
    for (int i = 0; i < p->vertCount(); ++i)
        points.append(p->vertexPos(i));
    return points;
}

Rect2 boundsOfPoints(const QList<Point2> &points)
{
    Rect2 r(points.first(), points.first());
    for (const Point2 &p : points)
        r.uniteWithPoint(p);
    return r;
}

Shape *topmostOf(Shape *shape)
{
    Shape *s = shape;
    while (s->parent)
        s = s->parent;
    return s;
}

// The message shown in the status line for a length in the display units.
QString lengthText(float mm)
{
    const DisplayUnits &units = appGlobals.deviceUnits;
    return QString::number(mm * units.lengthFactor, 'g', 6) + units.lengthAbbrev;
}

} // namespace

FrameAdvanced::FrameAdvanced(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_FrameAdvanced>())
{
    ui->setupUi(this);
    // While the window exists its runs form one sequence: the galvo worker leaves the
    // end-of-job outputs and the job-completed notice to this window.
    galvoRunnerOpen = true;
    AppPrefs *p = prefs();
    if (p && p->NoStartKeyboardFocus)
        ui->pbStart->setFocusPolicy(Qt::NoFocus);
    ui->cbIndividually->setChecked(p ? p->Frame_Individually : true);
    ui->cbOutsideOnly->setChecked(p ? p->Frame_OutsideOnly : true);
    ui->cbImageBounds->setChecked(p ? p->Frame_ImageBounds : false);
    ui->cbToolLayersOnly->setChecked(p ? p->Frame_ToolsOnly : false);
    imageBounds = ui->cbImageBounds->isChecked();
    setFrameMode(p ? p->Frame_Mode : kModeBounds);
    ui->sbRepeatCount->setEnabled(false);
    ui->sbStopAt->setEnabled(false);
    ui->pbPause->setEnabled(false);
    ui->pbStop->setEnabled(false);
    updateCounter();

    arrowKeys = new ArrowKeyHandler(this);
    const QList<QWidget *> controls{ui->pbCFrame, ui->pbFrame, ui->pbOFrame, ui->pbPause, ui->pbStart,
                                    ui->pbStop, ui->cbIndividually, ui->cbOutsideOnly, ui->cbImageBounds,
                                    ui->cbContinuous, ui->cbRepeat, ui->cbStopAt, ui->pbResetCounter,
                                    ui->buttonBox->button(QDialogButtonBox::Close)};
    for (QWidget *w : controls)
        if (w)
            w->installEventFilter(arrowKeys);
}

FrameAdvanced::~FrameAdvanced()
{
    stopTick();
    if (AppPrefs *p = prefs()) {
        p->Frame_Individually = ui->cbIndividually->isChecked();
        p->Frame_OutsideOnly = ui->cbOutsideOnly->isChecked();
        p->Frame_ImageBounds = ui->cbImageBounds->isChecked();
        p->Frame_ToolsOnly = ui->cbToolLayersOnly->isChecked();
        p->Frame_Mode = frameMode;
    }
    plan.reset();
    // The whole keyboard transformation undoes in one step.
    if (pendingRotate || pendingScale || pendingMove) {
        UndoStack &stack = appGlobals.undoStack;
        stack.beginGroup();
        stack.push(pendingRotate.release());
        stack.push(pendingScale.release());
        stack.push(pendingMove.release());
        stack.endGroup();
    }
    qDeleteAll(frameShapes);
    frameShapes.clear();
    qDeleteAll(madeCopies);
    galvoRunnerOpen = false;
}

void FrameAdvanced::setShapes(const QList<Shape *> &shapes, const QSet<Shape *> &excluded,
                              const QSet<Shape *> &copies)
{
    inputShapes = shapes;
    excludedShapes = excluded;
    arrayCopies = copies;
    copiesGiven = !copies.isEmpty();
    cylinderWarp.reset();
    cylinderEnabled = false;
    if (protocol) {
        bool enabled = false;
        int32_t axis = 0;
        float diameter = kDefaultDiameter;
        float mirror = kDefaultMirrorDistance;
        bool convex = true;
        if (protocol->GetCylinderCorrection(enabled, axis, diameter, mirror, convex) && enabled) {
            cylinderEnabled = true;
            cylinderAxis = axis;
            float field = 0.0f;
            if (protocol->IsGalvo()) {
                const DeviceDefinition *device = appGlobals.device;
                field = device ? std::max(device->Width, device->Height) : 0.0f;
                if (field <= 0.0f)
                    if (auto *galvo = dynamic_cast<Protocol_Galvo *>(protocol))
                        field = galvo->fieldSize;
            }
            cylinderWarp = std::make_unique<CylinderWarp>(protocol->IsGalvo(), uint32_t(axis), diameter, convex,
                                                          mirror, field);
        }
    }
    computeOutlines();
}

void FrameAdvanced::configure(bool edit, bool scaleOn, bool rotateOn, bool toDocument, bool repeatOn)
{
    editEnabled = edit;
    scaleEnabled = scaleOn;
    rotateEnabled = rotateOn;
    applyToDocument = toDocument;
    repeatControls = repeatOn;
    if (repeatOn)
        return;
    const QList<QWidget *> repeatWidgets{ui->cbContinuous, ui->cbRepeat, ui->lbCounter, ui->sbRepeatCount,
                                         ui->pbResetCounter, ui->cbStopAt, ui->sbStopAt};
    for (QWidget *w : repeatWidgets) {
        w->setEnabled(false);
        w->hide();
    }
}

void FrameAdvanced::startFraming()
{
    startTick();
    if (protocol)
        protocol->ResetFrameShapes();
    showModeStatus();
}

void FrameAdvanced::startTick()
{
    if (!timerId)
        timerId = startTimer(0, Qt::CoarseTimer);
}

void FrameAdvanced::stopTick()
{
    if (timerId)
        killTimer(timerId);
    timerId = 0;
}

void FrameAdvanced::setFrameMode(int mode)
{
    if (mode < 0 || mode > kModeContour)
        mode = kModeBounds;
    frameMode = mode;
    ui->pbFrame->setChecked(mode == kModeBounds);
    ui->pbOFrame->setChecked(mode == kModeHull);
    ui->pbCFrame->setChecked(mode == kModeContour);
    ui->cbIndividually->setEnabled(mode != kModeContour);
    ui->cbOutsideOnly->setEnabled(mode == kModeContour);
    selectOutline();
}

void FrameAdvanced::selectOutline()
{
    int list = -1;
    const bool each = ui->cbIndividually->isChecked();
    if (ui->cbToolLayersOnly->isChecked())
        list = ToolContours;
    else if (frameMode == kModeBounds)
        list = each ? BoundsEach : Bounds;
    else if (frameMode == kModeHull)
        list = each ? HullEach : Hull;
    else if (frameMode == kModeContour)
        list = ui->cbOutsideOnly->isChecked() ? OuterContours : AllContours;
    selectedOutline = list < 0 ? nullptr : &outlines[size_t(list)];
}

void FrameAdvanced::collectShape(Shape *shape, QList<Shape *> &out)
{
    if (!shape)
        return;
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            collectShape(c, out);
        return;
    }
    if (shape->kind() == ShapeKind::Array) {
        const QList<Shape *> copies = static_cast<ArrayShape *>(shape)->takeInstances();
        for (Shape *c : copies)
            collectShape(c, out);
        qDeleteAll(copies);
        return;
    }
    if (shape->kind() == ShapeKind::Bitmap) {
        auto *bitmap = static_cast<BitmapShape *>(shape);
        if (imageBounds) {
            const bool negative = bitmap->cutSetting && bitmap->cutSetting->negative;
            const QImage mask = bitmap->contentMask(kInkThreshold, negative);
            if (!mask.isNull()) {
                BitmapTracer tracer;
                tracer.setImage(mask);
                if (tracer.DoTrace()) {
                    const Matrix2x3 place = tracedPixelTransform(*bitmap, tracer.sourceImage.size());
                    const qsizetype before = out.size();
                    for (Shape *traced : std::as_const(tracer.results)) {
                        if (!traced)
                            continue;
                        traced->setTransform(place);
                        traced->appendSubpaths(out, kFlattenTolerance);
                    }
                    for (qsizetype i = before; i < out.size(); ++i)
                        out[i]->cutSetting = bitmap->cutSetting;
                    if (out.size() > before)
                        return;
                }
            }
        }
        if (PathShape *own = bitmap->convertToPath(kFlattenTolerance, Matrix2x3::identity())) {
            own->cutSetting = bitmap->cutSetting;
            out.append(own);
        }
        return;
    }
    const qsizetype before = out.size();
    shape->appendSubpaths(out, kFlattenTolerance);
    for (qsizetype i = before; i < out.size(); ++i)
        if (!out[i]->cutSetting)
            out[i]->cutSetting = shape->cutSetting;
}

QList<Shape *> FrameAdvanced::orderNearest(const QList<Shape *> &paths)
{
    // Each step looks for the nearest start through a grid of the starts, ring by ring around
    // the current point, and stops once no unseen ring can hold a point as near; ties keep
    // the earlier shape, as a scan of the whole list would.
    const qsizetype n = paths.size();
    QList<Shape *> ordered;
    ordered.reserve(n);
    if (n == 0)
        return ordered;
    std::vector<Point2> starts(static_cast<size_t>(n));
    Rect2 box(firstVertex(static_cast<PathShape *>(paths[0])), firstVertex(static_cast<PathShape *>(paths[0])));
    for (qsizetype i = 0; i < n; ++i) {
        starts[size_t(i)] = firstVertex(static_cast<PathShape *>(paths[i]));
        box.uniteWithPoint(starts[size_t(i)]);
    }
    const float extent = std::max({box.width, box.height, 1e-3f});
    const int side = std::clamp(int(std::sqrt(double(n) / 2.0)), 1, 1024);
    const float cell = extent / float(side) * (1.0f + 1e-4f);
    const int columns = std::max(1, int(box.width / cell) + 1);
    const int rows = std::max(1, int(box.height / cell) + 1);
    std::vector<std::vector<int>> cells(size_t(columns) * size_t(rows));
    const auto cellOf = [&](Point2 p, int &cx, int &cy) {
        cx = std::clamp(int((p.x - box.x) / cell), 0, columns - 1);
        cy = std::clamp(int((p.y - box.y) / cell), 0, rows - 1);
    };
    for (qsizetype i = 0; i < n; ++i) {
        int cx = 0, cy = 0;
        cellOf(starts[size_t(i)], cx, cy);
        cells[size_t(cy) * size_t(columns) + size_t(cx)].push_back(int(i));
    }
    Point2 at{0.0f, 0.0f};
    const int maxRing = std::max(columns, rows);
    for (qsizetype placed = 0; placed < n; ++placed) {
        int cx = 0, cy = 0;
        cellOf(at, cx, cy);
        int best = -1;
        float bestD = std::numeric_limits<float>::infinity();
        size_t bestCell = 0;
        size_t bestSlot = 0;
        const auto visit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= columns || y >= rows)
                return;
            const size_t c = size_t(y) * size_t(columns) + size_t(x);
            const std::vector<int> &list = cells[c];
            for (size_t k = 0; k < list.size(); ++k) {
                const Point2 d = starts[size_t(list[k])] - at;
                const float dd = d.x * d.x + d.y * d.y;
                if (dd < bestD || (dd == bestD && list[k] < best)) {
                    bestD = dd;
                    best = list[k];
                    bestCell = c;
                    bestSlot = k;
                }
            }
        };
        for (int r = 0; r <= maxRing; ++r) {
            if (r == 0) {
                visit(cx, cy);
            } else {
                for (int x = cx - r; x <= cx + r; ++x) {
                    visit(x, cy - r);
                    visit(x, cy + r);
                }
                for (int y = cy - r + 1; y <= cy + r - 1; ++y) {
                    visit(cx - r, y);
                    visit(cx + r, y);
                }
            }
            // Every cell of a later ring lies at least r cells from the current point.
            const float reach = float(r) * cell;
            if (best >= 0 && bestD < reach * reach)
                break;
        }
        std::vector<int> &from = cells[bestCell];
        from[bestSlot] = from.back();
        from.pop_back();
        Shape *next = paths[best];
        ordered.append(next);
        at = lastVertex(static_cast<PathShape *>(next));
    }
    return ordered;
}

void FrameAdvanced::computeOutlines()
{
    if (inputShapes.isEmpty())
        return;
    for (QList<Point2> &list : outlines)
        list.clear();
    lastSentOutline = nullptr;
    qDeleteAll(frameShapes);
    frameShapes.clear();
    if (refreshVariableShapes)
        refreshVariableShapes();
    imageBounds = ui->cbImageBounds->isChecked();

    // With the document moved, the collected geometry carries the offset already; the lists
    // never do (the tick adds it), so it is taken off again here.
    const Point2 carried = applyToDocument ? offset : Point2{0.0f, 0.0f};
    // Fresh array copies stand where their moved sources put them, so they carry the offset too.
    const bool freshCopies = copiesGiven && collectCopies;
    if (freshCopies) {
        inputShapes.removeIf([this](Shape *s) { return arrayCopies.contains(s); });
        for (Shape *s : std::as_const(arrayCopies))
            excludedShapes.remove(s);
        arrayCopies.clear();
        qDeleteAll(madeCopies);
        madeCopies.clear();
        for (Shape *s : collectCopies(madeCopies)) {
            inputShapes.append(s);
            excludedShapes.insert(s);
            arrayCopies.insert(s);
        }
    }
    QList<Shape *> collected;
    QList<bool> shifted;
    topLevelShapes.clear();
    QSet<Shape *> topSeen;
    for (Shape *s : std::as_const(inputShapes)) {
        const qsizetype before = collected.size();
        collectShape(s, collected);
        const bool moves = !excludedShapes.contains(s);
        const bool carries = moves || (freshCopies && arrayCopies.contains(s));
        for (qsizetype i = before; i < collected.size(); ++i)
            shifted.append(carries);
        if (moves) {
            Shape *top = topmostOf(s);
            if (!topSeen.contains(top)) {
                topSeen.insert(top);
                topLevelShapes.append(top);
            }
        }
    }
    for (qsizetype i = 0; i < collected.size(); ++i) {
        auto *path = static_cast<PathShape *>(collected[i]);
        if (shifted[i] && (carried.x != 0.0f || carried.y != 0.0f)) {
            path->setTransform(Matrix2x3::fromTranslation(Point2{-carried.x, -carried.y}));
            path->bakeTransform(0);
        }
    }

    QList<Shape *> empty;
    QList<Shape *> withVertices;
    for (Shape *s : std::as_const(collected))
        (static_cast<PathShape *>(s)->vertCount() > 0 ? withVertices : empty).append(s);
    qDeleteAll(empty);
    QList<Shape *> ordered = orderNearest(withVertices);

    if (cylinderEnabled && cylinderWarp) {
        float from = 0.0f;
        float to = 0.0f;
        cylinderWarp->computeRange(ordered);
        if (!cylinderWarp->measureRange(ordered, from, to)) {
            QList<Shape *> band;
            sliceShapesToBand(ordered, from, to, cylinderAxis == 0, band);
            qDeleteAll(ordered);
            ordered = band;
        }
        for (Shape *s : std::as_const(ordered)) {
            if (s->kind() != ShapeKind::Path)
                continue;
            auto *path = static_cast<PathShape *>(s);
            for (int i = 0; i < path->vertCount(); ++i)
                path->verts[i].setPos(cylinderWarp->mapPoint(path->vertexPos(i)));
            path->updateBounds();
        }
    }
    frameShapes = ordered;

    PathTree tree;
    tree.markShapes = false;
    tree.logTiming = false;
    {
        QProgressDialog progress(tr("Computing Inner/Outer shapes..."), QString(), 0, kProgressRange,
                                 parentWidget() ? parentWidget() : this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumWidth(kProgressMinWidth);
        progress.setMinimumDuration(kProgressDelayMs);
        progress.setCancelButton(nullptr);
        tree.build(frameShapes, false, false, true, &progress, 0, kProgressRange);
    }

    ConvexHull whole;
    bool started = false;
    for (PathTreeNode *node : std::as_const(tree.nodes)) {
        auto *path = node->shape && node->shape->kind() == ShapeKind::Path ? static_cast<PathShape *>(node->shape)
                                                                           : nullptr;
        if (!path || path->vertCount() == 0)
            continue;
        const QList<Point2> points = verticesOf(path);
        const Rect2 box = boundsOfPoints(points);
        if (!started)
            shapesBounds = box;
        else
            shapesBounds.unite(box);
        started = true;
        const bool outer = node->parent == nullptr;
        const Point2 none{0.0f, 0.0f};
        if (outer) {
            whole.points.append(points);
            const QList<Point2> corners{{box.x, box.y},
                                        {box.x + box.width, box.y},
                                        {box.x + box.width, box.y + box.height},
                                        {box.x, box.y + box.height}};
            appendClosed(outlines[BoundsEach], corners, none);
            ConvexHull own;
            own.points = points;
            own.compute();
            if (!own.hull.isEmpty()) {
                QList<Point2> hull = own.hull;
                if (hull.size() > 1 && hull.first() == hull.last())
                    hull.removeLast();
                appendClosed(outlines[HullEach], hull, none);
            }
            appendClosed(outlines[OuterContours], points, none);
        }
        appendClosed(outlines[AllContours], points, none);
        if (path->cutSetting && path->cutSetting->isToolLayer()) {
            // A tool contour runs over all its vertices after the jump to the first.
            QList<Point2> withFirst{points.first()};
            withFirst.append(points);
            appendClosed(outlines[ToolContours], withFirst, none);
        }
    }
    if (started) {
        const Rect2 &b = shapesBounds;
        outlines[Bounds] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
        whole.compute();
        outlines[Hull] = whole.hull;
        if (outlines[Hull].size() > 1 && outlines[Hull].first() == outlines[Hull].last())
            outlines[Hull].removeLast();
    } else {
        shapesBounds = Rect2();
    }
    lastScale = scale;
    lastAngle = angle;
    selectOutline();
}

void FrameAdvanced::updateCounter()
{
    ui->lbCounter->setText(tr("Count: %0", "job repeat count").arg(frameRunCount));
    updateStartRule();
}

bool FrameAdvanced::stopAtReached() const
{
    return ui->cbStopAt->isEnabled() && ui->cbStopAt->isChecked() && frameRunCount >= ui->sbStopAt->value();
}

void FrameAdvanced::updateStartRule()
{
    ui->pbStart->setEnabled(!(ui->cbStopAt->isChecked() && frameRunCount >= ui->sbStopAt->value()));
}

void FrameAdvanced::showModeStatus()
{
    QLabel *label = ui->lblModeStatus;
    label->clear();
    label->setStyleSheet(appGlobals.themeStyles.styleSheet(QStringLiteral("LabelStatusNormal")));
    if (!protocol)
        return;
    rotaryOffset = Point2{0.0f, 0.0f};
    bool enabled = false;
    int32_t axis = 0;
    float diameter = kDefaultDiameter;
    float mirror = kDefaultMirrorDistance;
    bool convex = true;
    const QString success = appGlobals.themeStyles.styleSheet(QStringLiteral("LabelStatusSuccess"));
    if (protocol->GetCylinderCorrection(enabled, axis, diameter, mirror, convex) && enabled) {
        label->setText(tr("Cylinder Correction Enabled: Ø %1, Mirror Dist: %2, %3, %4",
                          "Mirror Dist is short for Mirror Distance")
                           .arg(lengthText(diameter), lengthText(mirror), axis ? tr("Y axis") : tr("X axis"),
                                convex ? tr("Convex") : tr("Concave")));
        label->setStyleSheet(success);
        return;
    }
    bool rotary = false;
    int32_t rotaryAxis = 0;
    float steps = 0.0f;
    float rotaryDiameter = 0.0f;
    if (!protocol->GetRotaryConfig(rotary, rotaryAxis, steps, rotaryDiameter) || !rotary)
        return;
    label->setText(tr("Rotary Enabled: Ø %1, %2 steps/rotation")
                       .arg(lengthText(rotaryDiameter), QString::number(steps, 'g', 6)));
    label->setStyleSheet(success);
    GalvoRotaryConfig config;
    if (!protocol->IsGalvo() || !protocol->GetGalvoRotaryConfig(config))
        return;
    float field = 0.0f;
    if (auto *galvo = dynamic_cast<Protocol_Galvo *>(protocol))
        field = galvo->fieldSize;
    const float centre = config.outputCenter;
    const float shift = centre == -1.0f ? 0.0f : centre - field * 0.5f;
    if (config.axis == 1)
        rotaryOffset.y = shift;
    else
        rotaryOffset.x = shift;
}

void FrameAdvanced::keyPressEvent(QKeyEvent *event)
{
    AppPrefs *p = prefs();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const float control = p ? p->ControlMoveIncrement : 1.0f;
    float move = p ? p->NormalMoveIncrement : 5.0f;
    float scaleStep = 0.05f;
    float turn = 15.0f;
    if (ctrl && shift) {
        move = control / 10.0f;
        scaleStep = 0.01f;
        turn = 1.0f;
    } else if (ctrl) {
        move = control;
        scaleStep = 0.025f;
        turn = 5.0f;
    } else if (shift) {
        move = p ? p->ShiftMoveIncrement : 20.0f;
        scaleStep = 0.1f;
        turn = 45.0f;
    }
    const float turnRad = float(turn * kPi / 180.0);
    const float sx = p && p->ViewMirrorX ? -1.0f : 1.0f;
    const float sy = p && p->ViewMirrorY ? -1.0f : 1.0f;
    const Point2 still{0.0f, 0.0f};
    switch (event->key()) {
    case Qt::Key_Left:
        applyTransform({-move * sx, 0.0f}, scale, angle);
        return;
    case Qt::Key_Right:
        applyTransform({move * sx, 0.0f}, scale, angle);
        return;
    case Qt::Key_Up:
        applyTransform({0.0f, move * sy}, scale, angle);
        return;
    case Qt::Key_Down:
        applyTransform({0.0f, -move * sy}, scale, angle);
        return;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        if (rotateEnabled)
            applyTransform(still, scale, angle - turnRad);
        return;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        if (rotateEnabled)
            applyTransform(still, scale, angle + turnRad);
        return;
    case Qt::Key_PageUp:
        if (scaleEnabled)
            applyTransform(still, scale + scaleStep, angle);
        return;
    case Qt::Key_PageDown:
        if (scaleEnabled)
            applyTransform(still, scale - scaleStep, angle);
        return;
    case Qt::Key_F1:
        setFrameMode(frameMode == kModeBounds ? kModeHull
                     : frameMode == kModeHull ? kModeContour
                                              : kNextModeAfterContour);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void FrameAdvanced::applyTransform(Point2 delta, float newScale, float newAngle)
{
    if (!editEnabled)
        return;
    const Point2 space = appGlobals.workspace.workspaceSize;
    const float x = shapesBounds.x + offset.x + delta.x;
    const float y = shapesBounds.y + offset.y + delta.y;
    if (x < 0.0f || x + shapesBounds.width > space.x || y < 0.0f || y + shapesBounds.height > space.y)
        return;
    lastSentOutline = nullptr;
    offset = offset + delta;
    if (scaleEnabled) {
        scale = newScale;
        if (scale < kMinScale)
            scale = 1.0f;
    }
    if (rotateEnabled)
        angle = newAngle;

    if (pendingMove)
        pendingMove->undo();
    if (pendingScale)
        pendingScale->undo();
    if (pendingRotate)
        pendingRotate->undo();
    pendingMove.reset();
    pendingScale.reset();
    pendingRotate.reset();
    if (!applyToDocument)
        return;

    if (!topLevelShapes.isEmpty()) {
        Rect2 common = topLevelShapes.first()->bounds();
        for (Shape *s : std::as_const(topLevelShapes))
            common.unite(s->bounds());
        const Point2 c = common.center();
        if (angle != 0.0f)
            pendingRotate = std::make_unique<UndoRotateShapes>(topLevelShapes, angle, c);
        if (scale != 1.0f)
            pendingScale = std::make_unique<UndoScaleShapes>(topLevelShapes, Point2{scale, scale}, c);
        if (offset.x != 0.0f || offset.y != 0.0f)
            pendingMove = std::make_unique<UndoMoveShapes>(topLevelShapes, offset);
    }
    plan.reset();
    if (!cylinderEnabled && scale == lastScale && angle == lastAngle)
        return;
    computeOutlines();
}

void FrameAdvanced::startJob()
{
    if (!protocol || !protocol->IsConnected()) {
        showNoDeviceFound(false);
        return;
    }
    if (protocol->IsDoorOpen()) {
        showDoorOpen(false);
        return;
    }
    if (running)
        return;
    if (stopAtReached()) {
        if (fileLoggingOn)
            qInfo().noquote() << "  Job start ignored because reached StopAt count";
        return;
    }
    protocol->StopExecution();
    stopTick();
    // A driver that stays busy must not freeze the window.
    QElapsedTimer waited;
    waited.start();
    while (protocol->IsConnected() && protocol->IsBusy()) {
        if (waited.elapsed() >= kReadyWaitMs) {
            MessageBoxes::installed().showWarningMessage(
                tr("Laser busy"), tr("The laser did not become ready; the job was not started."), false, false);
            lastSentOutline = nullptr;
            startFraming();
            return;
        }
        QThread::msleep(kReadyPollMs);
    }
    if (!repeatControls) {
        startRequested = true;
        accept();
        return;
    }
    bool rotaryOn = false;
    if (protocol->GetRotaryEnabled(rotaryOn) && rotaryOn) {
        startAfterClose = true;
        accept();
        return;
    }
    if (!checklistConfirmed(appGlobals.device)) {
        // Declined: framing goes on as before.
        lastSentOutline = nullptr;
        startFraming();
        return;
    }
    if (!plan && makePlan) {
        plan.reset(makePlan());
        if (buildPlan)
            buildPlan(plan.get());
    }
    if (!plan || plan->cancelled) {
        const bool shown = plan && plan->problemShown;
        plan.reset();
        if (shown) {
            accept();
            return;
        }
        lastSentOutline = nullptr;
        startFraming();
        QThread::msleep(kSettleMs);
        return;
    }
    qDebug().noquote() << "Starting job";
    stoppedByUser = false;
    running = true;
    if (!runJobOnce()) {
        backToFraming();
        startTick();
        return;
    }
    ui->pbPause->setEnabled(true);
    ui->pbStop->setEnabled(true);
    qDebug().noquote() << "Job start ended";
    startTick();
    QThread::msleep(kSettleMs);
}

bool FrameAdvanced::runJobOnce()
{
    const bool taken = runPlan ? runPlan(plan.get()) : false;
    if (taken)
        return true;
    // The driver refused the run: the series ends as a stop does, and nothing is counted.
    stoppedByUser = true;
    return false;
}

void FrameAdvanced::backToFraming()
{
    if (plan && planStale && planStale()) {
        plan.reset();
        computeOutlines();
    }
    qDebug().noquote() << "Restarting frame";
    ui->pbPause->setEnabled(false);
    ui->pbStop->setEnabled(false);
    running = false;
    if (protocol) {
        protocol->ExternalStartTriggered();
        QThread::msleep(kSettleMs);
        protocol->ResetFrameShapes();
        QThread::msleep(kSettleMs);
    }
    lastSentOutline = nullptr;
}

bool FrameAdvanced::finishRun()
{
    if (protocol->IsGalvo())
        if (auto *galvo = dynamic_cast<Protocol_Galvo *>(protocol))
            galvo->FinishSequence();
    ++frameRunCount;
    updateCounter();
    postLaserEvent(LaserEventType::JobCompleted);
    const bool again = (ui->cbRepeat->isChecked() && frameRunCount < ui->sbRepeatCount->value())
                       || ui->cbContinuous->isChecked();
    if (!again)
        return false;
    // A repeat checks the door as Start does.
    if (protocol->IsDoorOpen()) {
        showDoorOpen(false);
        return false;
    }
    if (advanceZSteps && advanceZSteps() && makePlan) {
        plan.reset(makePlan());
        if (buildPlan)
            buildPlan(plan.get());
        if (plan->cancelled) {
            const bool shown = plan->problemShown;
            plan.reset();
            if (shown) {
                accept();
                return true;
            }
            return false;
        }
    }
    if (!plan)
        return false;
    return runJobOnce();
}

void FrameAdvanced::sendOutline()
{
    if (selectedOutline != lastSentOutline) {
        static const QList<Point2> none;
        const Point2 at = offset + rotaryOffset;
        protocol->SetFrameShapes(selectedOutline ? *selectedOutline : none, QPointF(at.x, at.y));
        lastSentOutline = selectedOutline;
    }
    protocol->RunFrameLoop();
}

void FrameAdvanced::timerEvent(QTimerEvent *)
{
    if (!protocol || !protocol->IsConnected())
        return;
    const bool paused = protocol->IsPaused();
    if (paused != shownPaused) {
        ui->pbPause->setText(paused ? tr("Resume") : tr("Pause"));
        shownPaused = paused;
    }
    if (running) {
        if (protocol->IsBusy()) {
            if (protocol->ExternalStopTriggered()) {
                stoppedByUser = true;
                protocol->Stop();
                if (fileLoggingOn)
                    qInfo().noquote() << "External stop triggered (framing)";
            }
            QThread::msleep(1);
            return;
        }
        if (!stoppedByUser && finishRun())
            return;
        if (result() == QDialog::Accepted && !isVisible())
            return;
        backToFraming();
        return;
    }
    if (protocol->ExternalStartTriggered()) {
        if (fileLoggingOn)
            qInfo().noquote() << "External start triggered (framing)";
        on_pbStart_clicked();
        return;
    }
    if (protocol->ExternalStopTriggered()) {
        if (fileLoggingOn)
            qInfo().noquote() << "External stop triggered (framing)";
        close();
        return;
    }
    sendOutline();
}

void FrameAdvanced::on_FrameAdvanced_finished(int)
{
    if (protocol && !running)
        protocol->StopExecution();
}

void FrameAdvanced::on_pbFrame_clicked()
{
    setFrameMode(kModeBounds);
}

void FrameAdvanced::on_pbOFrame_clicked()
{
    setFrameMode(kModeHull);
}

void FrameAdvanced::on_pbCFrame_clicked()
{
    setFrameMode(kModeContour);
}

void FrameAdvanced::on_cbIndividually_stateChanged(int)
{
    selectOutline();
}

void FrameAdvanced::on_cbOutsideOnly_stateChanged(int)
{
    selectOutline();
}

void FrameAdvanced::on_cbToolLayersOnly_stateChanged(int)
{
    selectOutline();
}

void FrameAdvanced::on_cbRepeat_stateChanged(int state)
{
    if (state && ui->cbStopAt->isChecked())
        ui->cbStopAt->setChecked(false);
    ui->sbRepeatCount->setEnabled(state != 0);
    updateStartRule();
}

void FrameAdvanced::on_cbStopAt_stateChanged(int state)
{
    if (state && ui->cbRepeat->isChecked())
        ui->cbRepeat->setChecked(false);
    ui->sbStopAt->setEnabled(state != 0);
    updateStartRule();
}

void FrameAdvanced::on_pbStart_clicked()
{
    startJob();
}

void FrameAdvanced::on_pbPause_clicked()
{
    if (!running || !protocol)
        return;
    if (!protocol->IsPaused())
        protocol->Pause();
    else if (protocol->IsDoorOpen())
        MessageBoxes::installed().showWarningMessage(tr("Cannot resume with door open"),
                                                     tr("Please close door / check the door switch and try again"),
                                                     false, false);
    else
        protocol->Resume(false);
}

void FrameAdvanced::on_pbStop_clicked()
{
    if (!running || !protocol)
        return;
    stoppedByUser = true;
    protocol->Stop();
}

void FrameAdvanced::on_pbResetCounter_clicked()
{
    frameRunCount = 0;
    updateCounter();
}

void FrameAdvanced::on_cbImageBounds_stateChanged(int state)
{
    if (protocol) {
        const Point2 at = offset + rotaryOffset;
        protocol->SetFrameShapes({}, QPointF(at.x, at.y));
    }
    lastSentOutline = nullptr;
    imageBounds = state != 0;
    computeOutlines();
}
