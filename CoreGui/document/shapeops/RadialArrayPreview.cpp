/*
 * Clones the sources once per step and sets each clone at its angle around a centre. A rebuild
 * first discards the copies of the previous one, and destruction discards whatever the list still
 * holds.
 */
#include "document/shapeops/RadialArrayPreview.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"
#include "core/geometry/Units.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeCopier.h"
#include "document/shapes/ShapeListBounds.h"

#include <cmath>
#include <utility>

namespace {
constexpr float kFullCircleDegrees = 360.0f;
using geom::kDegreesToRadians;
} // namespace

RadialArrayPreview::~RadialArrayPreview()
{
    clearCopies();
}

void RadialArrayPreview::clearCopies()
{
    // The list is emptied before the first delete, so nothing running during the loop finds a
    // deleted shape in it. Unlinking needs the shape alive and so comes first.
    const QList<Shape *> old = std::exchange(previewCopies, {});
    LaserDocument *document = appGlobals.document;
    for (Shape *s : old) {
        if (document)
            document->unlinkShapeTree(s);
        delete s;
    }
}

void RadialArrayPreview::rebuild()
{
    clearCopies();

    qsizetype k = sources.size();
    Point2 centre = center;
    // A lone source is copied around the stored center, since using it as the centre would leave
    // nothing to copy.
    if (useLastAsCenter && k > 1) {
        Shape *last = sources.last();
        if (last)
            centre = last->bounds().center();
        --k;
    }
    const QList<Shape *> toCopy = sources.mid(0, k);

    const float sweep = endAngle - startAngle;
    const bool full = std::fmod(sweep, kFullCircleDegrees) == 0.0f;
    const Point2 pivot = boundsOfShapes(toCopy).center();
    // A view mirrored in one axis shows turns the other way round.
    const float sign = DocumentPrefs::mirrorX() == DocumentPrefs::mirrorY() ? 1.0f : -1.0f;
    if (numCopies < 1)
        return;
    // 0 to 360 degrees with 4 copies gives 90, 180 and 270, the sources filling the fourth place;
    // 0 to 90 with 3 gives 30, 60 and 90.
    const int last = full ? numCopies - 1 : numCopies;

    ShapeCopier copier;
    const Point2 arm = pivot - centre;
    for (int i = 1; i <= last; ++i) {
        const float angle = (sweep / static_cast<float>(numCopies) * static_cast<float>(i) + startAngle)
                          * kDegreesToRadians * sign;
        copier.copyShapes(toCopy, incVariableText ? i * incAmount : 0);
        copier.relinkCopies();
        const Point2 turnedArm = Matrix2x3().fromRotation(angle).mapVector(arm);
        for (Shape *copy : std::as_const(copier.copies)) {
            Matrix2x3 t = copy->transform;
            // A text on a path or a cropped image follows its partner instead of turning.
            if (rotateCopies && !copy->hasState(ShapeState::hasPartner)) {
                t.translate({-pivot.x, -pivot.y});
                t.rotate(angle);
                t.translate(pivot);
            }
            // Takes the pivot to the centre, then out along the turned arm. Copies that were not
            // turned get the same shift and keep their orientation.
            t.translate({-arm.x, -arm.y});
            t.translate(turnedArm);
            copy->setTransform(t);
            previewCopies.append(copy);
        }
    }
}
