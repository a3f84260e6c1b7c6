#pragma once
// What a job would put on the machine, worked out without the window: the bounding rectangle
// of the shapes that take part (in output coordinates) and which shapes a job outputs. The
// main window fills a JobOutputScope from its check boxes, selection and output transform and
// calls these; GUI thread only.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>

#include <functional>

class LaserDocument;
class Shape;

struct JobOutputScope
{
    LaserDocument *document = nullptr; // null: there is nothing to measure
    QList<Shape *> selection;          // the window's selection, in its order
    bool cutSelected = false;          // "Cut Selected Graphics"
    bool selectionOrigin = false;      // "Use Selection Origin"
    Matrix2x3 outputTransform;         // every outline goes through it before it is measured
    Point2 workspaceSize;              // mm; the bed runs from (0, 0) over this size
};

// Unites the extent of the job's shapes into bounds and answers whether any shape did. With
// allShapes every shape counts whose layer draws a frame; otherwise only output layers (and
// framed tool layers). With checkBounds a shape not wholly on the bed (edges count as on it)
// is skipped and sets outOfBounds. Cut Selected limits the walk to the selection and the
// virtual arrays it feeds, each array once and over its selected sources only.
bool computeOutputBounds(const JobOutputScope &scope, Rect2 &bounds, bool allShapes,
                         bool checkBounds, bool &outOfBounds);

// Why collectOutputShapes found nothing, or that it found something.
enum class OutputCollection { Found, NothingSelected, NoOutputLayers };

// Fills list with the shapes a job outputs (document shapes, not copies; groups stay groups).
// Cut Selected: the output-enabled selected shapes, then each of their linked partners once
// with the partner mark set. Otherwise every output-enabled top-level shape, the partner mark
// of the document's arrays cleared first.
OutputCollection gatherOutputShapes(const JobOutputScope &scope, QList<Shape *> &list);

// gatherOutputShapes with the user told why nothing goes out. "Turn off Cut Selected" runs
// turnOffCutSelected; the answer is false whenever the list is empty.
bool collectOutputShapes(const JobOutputScope &scope, QList<Shape *> &list,
                         const std::function<void()> &turnOffCutSelected);
