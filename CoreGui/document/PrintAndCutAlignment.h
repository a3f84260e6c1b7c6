#pragma once
// The two Print and Cut targets: for each, where a registration mark is in the design and where
// the laser head measured it on the material. One instance lives for the whole program
// (printAndCutAlignment()); the target shapes are not owned. GUI thread only.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

class LaserDocument;
class PrintAndCutHost;
class Protocol;
class QPainter;
class QTransform;
class Shape;

class PrintAndCutAlignment
{
public:
    // Stores the shape's bounds centre and the head position the protocol reports (less the
    // device's process offset). firstValid tells whether the head position was measured.
    // A kept second pair is checked again against the new first and dropped when the two
    // are too close to align by.
    void setFirstTarget(Shape *shape, Protocol *protocol);
    // As setFirstTarget; secondValid also needs both pairs at least 1 mm apart.
    void setSecondTarget(Shape *shape, Protocol *protocol);
    // Back to no targets and no alignment.
    void reset();

    // The set targets as circles about their centres, sized by their bounds, through
    // `sceneToView`: red first, blue second, drawn again green or cyan while an alignment mode
    // is on.
    void draw(QPainter *painter, const QTransform &sceneToView) const;
    // Drops the targets when a target shape left the document's top level or moved. A dropped
    // target clears both and runs the host's reset; the host's actions show what is left.
    void validate(const LaserDocument &document, PrintAndCutHost &host);

    // Two targets closer than this, in the design or on the machine, give an alignment whose
    // turn and scale are dominated by the measuring error.
    static constexpr float kMinSeparation = 1.0f;

    Shape *firstTarget = nullptr; // not owned
    Rect2 firstBounds;
    Point2 firstCenter;
    Point2 firstActual;
    bool firstValid = false;
    Shape *secondTarget = nullptr; // not owned
    Rect2 secondBounds;
    Point2 secondCenter;
    Point2 secondActual;
    bool secondValid = false;
    bool alignScaled = false;
    bool alignUnscaled = false;

private:
    // False, with the abort line logged, when the pairs are too close together.
    bool separationHolds() const;
};

PrintAndCutAlignment &printAndCutAlignment();
