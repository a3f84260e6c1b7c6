#pragma once
// Joins open paths of one layer whose ends meet into longer paths, after setting duplicates
// apart so that a copy lying on its original is joined last. A short-lived object: the caller
// fills it, runs it once and destroys it. The input stays the caller's; new paths belong to
// the object until they are handed to the undo step or, without one, to joinedShapes.

#include <QList>
#include <QSet>

#include <memory>
#include <vector>

#include <QHash>

class PathShape;
class QProgressDialog;
class Shape;
struct Point2;

class JoinShapes
{
public:
    static constexpr float kDefaultTolerance = 0.25f;      // mm
    // A joined path whose two ends come this close is closed there.
    static constexpr float kCloseTolerance = 0.0025f;      // mm
    // Copies closer than this are duplicates, joined apart from their originals.
    static constexpr float kDuplicateTolerance = 0.025f;   // mm
    static constexpr int kProgressIntervalMs = 200;
    static constexpr int kDialogMinimumDurationMs = 100;
    static constexpr int kDialogMinimumWidth = 300;

    JoinShapes();
    virtual ~JoinShapes();
    JoinShapes(const JoinShapes &) = delete;
    JoinShapes &operator=(const JoinShapes &) = delete;

    void setShapes(const QList<Shape *> &list);
    // False only when the user cancelled through the dialog; the input is then untouched and
    // nothing is recorded. With recordUndo, one "Join shapes" step holds every change, and
    // nothing is recorded when nothing changed.
    bool run();

    bool showProgress = true; // only with the dialog can a run be cancelled
    bool recordUndo = true;   // false: the result is left in joinedShapes, consumed inputs deleted
    float tolerance = kDefaultTolerance; // largest end-to-end distance joined, and the gap closing's
    QList<Shape *> shapes;               // the input, not owned
    // Without recordUndo: the final working list, null wherever a shape was consumed. The
    // caller takes the listed shapes over.
    QList<Shape *> joinedShapes;
    std::unique_ptr<QProgressDialog> progress; // while a run is under way
    QSet<Shape *> createdShapes;  // owned; joined during the run and not yet handed over
    QSet<Shape *> consumedShapes; // input shapes joined into a created path
    // How often a pass looks at the dialog; a negative value looks at every step.
    int progressIntervalMs = kProgressIntervalMs;

protected:
    // The dialog of a run (null without a widget application); tests cancel through it.
    virtual std::unique_ptr<QProgressDialog> createProgressDialog(int maximum);

private:
    // One greedy pass over the list; out gets the list with consumed slots null. False when
    // the user cancelled.
    bool joinPass(QList<Shape *> list, int progressOffset, QList<Shape *> &out);
    bool cancelRun();
    void adopt(Shape *created);
    void release(Shape *joined);
    // The lists of the step in the order the run met the shapes, so that a run repeats itself.
    QList<Shape *> createdInOrder() const;
    QList<Shape *> consumedInOrder() const;

    // A path made here grows in place instead of being copied into a new path on every join,
    // which would make a long chain cost the square of its length. Such a path is one open run
    // stored in list order; the hash says whether the path the joins describe is its reverse,
    // so that joining at its start costs no reversal either. materialize() puts it right.
    struct Ends;
    bool endsOf(PathShape &path, Ends &ends) const;
    bool growInPlace(PathShape &path, PathShape &other, float distance);
    void materialize(Shape *shape);
    void noteRun(PathShape *created);

    std::vector<Shape *> createdOrder;
    std::vector<Shape *> consumedOrder;
    QHash<Shape *, bool> runReversed;
};
