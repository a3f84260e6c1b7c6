#pragma once
// Finds the slots (notches cut into an outline), tabs (tongues standing out of it) and free
// rectangles of one size among candidate paths and rectangles, and builds resized clones of
// the shapes that hold them. The Resize Slots dialog owns one for as long as it is open; the
// candidates stay the document's. GUI thread only.

#include "document/pathengine/PathTree.h"

#include <QList>

class QProgressDialog;
class Shape;

// One found slot, tab or rectangle.
struct SlotMatch
{
    Shape *shape = nullptr; // the shape that holds it; not owned
    // A slot or tab: its bottom primitive. A whole rectangle: 0 when its first pair of sides
    // matched, 1 when its second did.
    int index = 0;
    bool bySides = false;    // the two sides matched (depth, tab height), not the bottom
    bool reversed = false;   // the outline runs clockwise (negative signed area, y up)
    bool wholeShape = false; // a rectangle resized as a whole
    float scale = 1.0f;      // a whole rectangle: newSize over the matched dimension
};

class SlotResizer
{
public:
    // What update looks for.
    enum Mode : int {
        SlotWidth = 0,
        SlotDepth = 1,
        TabHeight = 2,
    };

    SlotResizer();

    // Keeps the paths and rectangles of the list as the candidates and builds their
    // containment tree; the matches of the previous list are dropped with it.
    void buildTree(const QList<Shape *> &shapes, QProgressDialog *progressDialog = nullptr,
                   int progressStart = 0, int progressEnd = 0);
    // Recomputes `matches` from the candidates, the sizes and the mode.
    void update();
    // Stores the mode and updates when it changed.
    void setMode(int mode);
    // Stores both; the caller updates.
    void setSizes(float tolerance, float second);
    // A rectangle shape or a four-sided rectangular path: true when it is dealt with (a match
    // was recorded, or it is to be skipped), false when the slot search should look at it.
    bool matchRectangle(Shape *shape, bool reversed);
    // One entry per candidate, in order: its changed clone (the caller's), or the candidate
    // itself when it has no match. True when any clone was made. The candidates are untouched.
    bool apply(QList<Shape *> &result);

    float oldSize = 0.0f;   // mm, the size to look for
    float newSize = 0.0f;   // mm, the size to give
    float tolerance = 0.0f; // mm, how far a measured size may be from oldSize
    float secondValue = 0.0f; // kept beside the tolerance; not read here
    int mode = SlotDepth;
    QList<Shape *> shapes; // the candidates; not owned
    QList<SlotMatch> matches;
    PathTree tree; // of the candidates' outline paths
};

// The dialog's Apply: the resizer's clones replace the shapes they were made from as one
// undo step "Resize Slots" (clones added, selection set to the result, replaced shapes
// deleted), then the resizer is rebuilt over the result and updated, so that it never lists a
// shape that left the document. Locked shapes and group members stay as they are, since the
// delete leaves them. False, with nothing recorded, when nothing matched.
bool applyResizeSlots(SlotResizer &resizer);
