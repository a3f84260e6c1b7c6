/*
 * Slides the selected shapes in one direction until they meet other shapes or the work-area edge,
 * keeping the set padding. dockShapes first gathers the stationary edges under one root and
 * measures the movable shapes, then repeatedly moves the whole queue by the smallest free distance
 * and turns each arrival into a new obstacle. The moves form one undo group, so cancelling reverts
 * them together. Progress windows and messages go through interfaces that a caller may replace.
 */
#include "ui/shapeops/DockShapes.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/shapeops/DockEdge.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoMoveShapes.h"
#include "document/undo/UndoStack.h"
#include "laser/Protocol.h"
#include "ui/mainwindow/MainWindowPointer.h"

#include <QCoreApplication>
#include <QHash>
#include <QMainWindow>
#include <QProgressDialog>

namespace {

// The progress windows, like every long shape operation's.
constexpr int kDialogMinimumWidth = 300;

// Lets the docking loop drive a QProgressDialog through the DockProgress interface. Being a
// member, the dialog closes when this object is destroyed.
class WindowProgress final : public DockProgress
{
public:
    WindowProgress(const QString &label, int maximum)
        : dialog(label, QStringLiteral("Cancel"), 0, maximum, theMainWindow)
    {
        // For a modal dialog setValue also processes events, so a click on Cancel is noticed and
        // the main window takes no input meanwhile.
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        dialog.setMinimumWidth(kDialogMinimumWidth);
    }
    void setValue(int value) override { dialog.setValue(value); }
    bool wasCanceled() override { return dialog.wasCanceled(); }

private:
    QProgressDialog dialog;
};

class WindowDialogs final : public DockDialogs
{
public:
    std::unique_ptr<DockProgress> open(const QString &label, int maximum) override
    {
        return std::make_unique<WindowProgress>(label, maximum);
    }
};

// The texts' translation context, declared so that lupdate files them under it too.
struct DockShapesTexts
{
    Q_DECLARE_TR_FUNCTIONS(DockShapes)
};

// Everything one run holds, released on every way out.
struct DockRun
{
    // Edge lists still in moving belong to shapes that have not arrived; arrived ones were taken
    // out and freed earlier, so nothing is deleted twice.
    ~DockRun()
    {
        for (QList<DockEdge *> &edges : moving)
            qDeleteAll(edges);
        delete root;
        qDeleteAll(copies);
    }

    QList<Shape *> copies; // array placements standing in as obstacles
    DockEdge *root = nullptr;
    QHash<Shape *, QList<DockEdge *>> moving;
};

// A shape the move leaves where it is: a locked one, or a text that follows a path.
bool staysPut(const Shape *s)
{
    return s->isLocked() || (s->kind() == ShapeKind::Text && s->partner());
}

} // namespace

// Null dialogs or messages select the main window's own. Until the docking loop starts no shape
// has moved, so the early returns have nothing to undo.
void dockShapes(const QList<Shape *> &selection, int32_t direction, DockDialogs *dialogs, ProtocolMsgCallback *messages)
{
    // The cast gives null if there is no main window or it lacks the interface; status then stays
    // silent.
    if (!messages)
        messages = dynamic_cast<ProtocolMsgCallback *>(theMainWindow);
    auto status = [messages](const QString &text) {
        if (messages)
            messages->ProtocolMessage(text, ProtocolMsgCallback::kLevelInfo);
    };
    // Lives until the function returns, so the pointer taken below remains valid for both progress
    // windows.
    WindowDialogs windows;
    if (!dialogs)
        dialogs = &windows;
    const QString cancelled = DockShapesTexts::tr("Docking operation cancelled");

    QList<Shape *> chosen;
    for (Shape *s : selection)
        if (s)
            chosen.append(s);
    // Only the four codes name a way to move.
    if (direction < Dock::TowardPlusX || direction > Dock::TowardMinusY)
        chosen.clear();
    if (chosen.isEmpty()) {
        status(QString::number(0) + DockShapesTexts::tr(" shapes docked", "Number of shapes that have been docked"));
        return;
    }
    const bool asGroup = DocumentPrefs::dockMoveAsGroup();
    const bool lockInner = DocumentPrefs::dockLockInner();
    const float padding = DocumentPrefs::dockPadding();
    const int32_t obstacleSide = Dock::obstacleSide(direction);

    DockRun run;
    const QList<Shape *> obstacles = collectDockObstacles(chosen, &run.copies);
    QList<Shape *> toDock = chosen;
    int progress = 0;
    // The maximum counts enclosed shapes too, although they are dropped from the loop later: 5
    // chosen with 2 enclosed and 10 obstacles stop at 13 of 15.
    std::unique_ptr<DockProgress> analysing =
        dialogs->open(QStringLiteral("Analyzing objects..."), int(chosen.size() + obstacles.size()));

    QHash<Shape *, QList<Shape *>> enclosed;
    // Shapes inside another chosen shape are not docked themselves; they follow the offset of the
    // one around them.
    if (lockInner) {
        enclosed = findEnclosedShapes(chosen);
        for (const QList<Shape *> &inside : std::as_const(enclosed))
            for (Shape *s : inside)
                toDock.removeOne(s);
    }

    const Point2 size = appGlobals.workspace.machineSize;
    const float w = size.x;
    const float h = size.y;
    // The work-area edge the shapes travel toward, facing back at them.
    const Point2 wall[4][2] = {{{w, 0}, {w, h}}, {{0, 0}, {0, h}}, {{0, h}, {w, h}}, {{0, 0}, {w, 0}}};
    // Indexing by direction relies on the range check above. For a 400 by 300 machine the first
    // row is the edge from (400, 0) to (400, 300).
    run.root = new DockEdge(wall[direction][0], wall[direction][1], obstacleSide);
    run.root->touching = true;

    for (Shape *o : obstacles) {
        // The value is set before the cancel test because setting it is what lets the click be
        // processed.
        analysing->setValue(++progress);
        if (analysing->wasCanceled()) {
            status(cancelled);
            return;
        }
        // insertShapeEdges may return a different root, so the result is stored each time.
        if (isObstacleRelevant(o, toDock, direction))
            run.root = insertShapeEdges(run.root, o, obstacleSide);
    }

    QList<Shape *> queue;
    int skipped = 0;
    for (Shape *s : std::as_const(toDock)) {
        analysing->setValue(++progress);
        if (analysing->wasCanceled()) {
            status(cancelled);
            return;
        }
        // A move would leave this one in place: the others must dock against where it is.
        if (staysPut(s)) {
            run.root = insertShapeEdges(run.root, s, obstacleSide);
            ++skipped;
            continue;
        }
        // A group moves as one, so its members skip the range test; otherwise a shape out of range
        // stays and becomes an obstacle.
        if (asGroup || isInDockRange(s, direction)) {
            QList<DockEdge *> edges = shapeDockEdges(s, direction);
            if (edges.isEmpty()) {
                run.root = insertShapeEdges(run.root, s, obstacleSide);
            } else {
                queue.append(s);
                run.moving.insert(s, edges);
            }
        } else {
            run.root = insertShapeEdges(run.root, s, obstacleSide);
            ++skipped;
        }
    }
    // Closes the first window before the second opens.
    analysing.reset();

    const int queued = int(queue.size());
    status(DockShapesTexts::tr("Docking ") + QString::number(queued) + DockShapesTexts::tr(" objects"));
    std::unique_ptr<DockProgress> docking = dialogs->open(QStringLiteral("Docking objects..."), queued);

    UndoStack &stack = appGlobals.undoStack;
    bool groupOpen = false;
    bool cancelledWhileDocking = false;
    // An arrived shape becomes an obstacle for the rest.
    auto arrive = [&](Shape *s) {
        // Reads the shape where it stands now, so a moved shape must have its move pushed before
        // this is called.
        qDeleteAll(run.moving.take(s));
        run.root = insertShapeEdges(run.root, s, obstacleSide);
    };
    while (!queue.isEmpty()) {
        docking->setValue(queued - int(queue.size()));
        // Remembered here but acted on at the end of the pass, after any move has been recorded,
        // so the undo below covers that too.
        const bool cancelPressed = docking->wasCanceled();

        bool anyArrived = false;
        Shape *closest = nullptr;
        float step = 0.0f;
        // The index advances only when nothing was removed, as removal shifts the next shape into
        // its place.
        for (qsizetype i = 0; i < queue.size();) {
            Shape *q = queue.at(i);
            float d = 0.0f;
            if (run.root->freeDistanceOfEdges(run.moving.value(q), &d)) {
                // Already within the padding: with padding 2 and distance 1.5 the shape counts as
                // arrived without moving. At distance 10 it would have 8 free.
                if (padding >= d) {
                    arrive(q);
                    queue.removeAt(i);
                    anyArrived = true;
                    continue;
                }
                const float free = d - padding;
                if (!closest || free < step) {
                    closest = q;
                    step = free;
                }
            }
            ++i;
        }
        // A new arrival can shorten the distances measured earlier in this pass, so the pass is
        // repeated before anything moves.
        if (!anyArrived) {
            if (!closest)
                break;
            // The smallest free distance keeps any measured shape from overshooting. With 8 and 12
            // free all move by 8; the first has arrived and the second is measured again.
            const Point2 offset = Dock::offset(direction, step);
            // Opened at the first real move, so a run that moves nothing leaves no undo entry.
            if (!groupOpen) {
                stack.beginGroup();
                stack.setGroupName(DockShapesTexts::tr("Dock Shapes"));
                groupOpen = true;
            }
            stack.push(new UndoMoveShapes(queue, offset));
            if (lockInner)
                for (Shape *q : std::as_const(queue)) {
                    const QList<Shape *> inside = enclosed.value(q);
                    if (!inside.isEmpty())
                        stack.push(new UndoMoveShapes(inside, offset));
                }
            queue.removeOne(closest);
            arrive(closest);
            // The edges of the shapes still travelling are cached, so they must follow the same
            // offset or the next distances would be too long.
            for (QList<DockEdge *> &edges : run.moving)
                for (DockEdge *e : edges)
                    e->translate(offset);
        }
        if (cancelPressed) {
            cancelledWhileDocking = true;
            break;
        }
        // A group gets a single pass: it moves by its smallest free distance, or not at all if a
        // member has already arrived.
        if (asGroup)
            break;
    }
    docking.reset();
    // The group must be closed first; one undo then takes back all of its moves.
    if (groupOpen)
        stack.endGroup();
    if (cancelledWhileDocking && groupOpen)
        stack.undo();

    if (cancelledWhileDocking) {
        status(cancelled);
        return;
    }
    QString text = QString::number(queued) + DockShapesTexts::tr(" shapes docked", "Number of shapes that have been docked");
    if (skipped != 0)
        text += DockShapesTexts::tr(", ") + QString::number(skipped) + DockShapesTexts::tr(" skipped");
    status(text);
}

void dockSelection(Dock::Command command)
{
    // The mirror settings turn the on-screen command into a document direction.
    dockShapes(appGlobals.selection->shapes, Dock::direction(command, DocumentPrefs::mirrorX(), DocumentPrefs::mirrorY()));
}
