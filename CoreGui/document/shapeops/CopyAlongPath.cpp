/*
 * Finds the point of a path nearest a source shape's centre and lays clones of the source along
 * the path from there. setShapes has to run first, because it fixes the start primitive, parameter
 * and offset from which updateCopies positions its walker. updateCopies turns a count or a spacing
 * into a step, then alternates between placing a copy and advancing the walker. The copies collect
 * in results, which clearCopies empties and deletes before each new layout and on destruction.
 */
#include "document/shapeops/CopyAlongPath.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"
#include "document/LaserDocument.h"
#include "document/pathengine/PathWalker.h"
#include "document/pathengine/PathWalkerAlong.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeCopier.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Larger than any distance on a bed: the first primitive's box always holds the centre.
constexpr float kNoDistance = 1e26f;
// A source nearest the last tenth of an open path's last primitive runs the copies backwards.
constexpr float kReverseAfterParameter = 0.9f;
// Spacings below this place nothing (the loop would never end in practice).
constexpr float kMinSpacingMm = 0.001f;
// An open path takes a copy that lands within this of its end.
constexpr float kOpenEndSlackMm = 0.001f;

// The rotation turning direction `from` into direction `to` (counter-clockwise positive, y up).
Matrix2x3 turnBetween(Point2 from, Point2 to)
{
    // Neither direction needs unit length, since atan2 uses only the ratio and signs: (1, 0) to
    // (0, 1) gives cross 1 and dot 0, a quarter turn. A zero direction gives angle 0, so no turn.
    const float a = std::atan2(from.cross(to), from.dot(to));
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {c, s, -s, c, 0.0f, 0.0f};
}

// A cubic stays inside the box of its four control points, so a point outside that box grown by
// the best distance so far cannot be nearer, and the costlier distance calculation can be skipped.
bool insideGrownBox(Point2 p, std::initializer_list<Point2> corners, float grow)
{
    float minX = kNoDistance, minY = kNoDistance, maxX = -kNoDistance, maxY = -kNoDistance;
    for (Point2 c : corners) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    return p.x >= minX - grow && p.x <= maxX + grow && p.y >= minY - grow && p.y <= maxY + grow;
}

} // namespace

CopyAlongPath::~CopyAlongPath()
{
    // Whatever is still in results is deleted here, so a caller keeping the copies must empty that
    // list beforehand.
    clearCopies(appGlobals.document);
    if (ownsPath)
        delete path;
}

void CopyAlongPath::setShapes(Shape *sourceShape, PathShape *pathShape)
{
    if (ownsPath)
        delete path;
    ownsPath = false;
    source = sourceShape;
    path = pathShape;
    startDistance = 0.0f;
    startPrimitive = 0;
    startParameter = 0.0f;
    startOffset = 0.0f;
    if (source && path)
        findStart();
}

void CopyAlongPath::findStart()
{
    const Point2 c = source->bounds().center();
    const Matrix2x3 m = path->worldTransform();
    // Also the search radius, shrinking with each nearer hit. If no primitive qualifies, the start
    // falls back to primitive 0, parameter 0.
    float best = kNoDistance;
    int32_t bestPrimitive = 0;
    float bestT = 0.0f;
    const int count = path->primCount();
    for (int i = 0; i < count; ++i) {
        const PathPrimitive &p = path->prims.at(i);
        const PathVertex &v0 = path->verts.at(p.p0);
        const PathVertex &v1 = path->verts.at(p.p1);
        const Point2 a = m.map(v0.pos());
        const Point2 b = m.map(v1.pos());
        float t = -1.0f;
        float d = kNoDistance;
        if (p.isLine()) {
            if (!insideGrownBox(c, {a, b}, best) || a == b)
                continue;
            d = projectOntoLine(c, a, b, &t);
        } else if (p.isCubic()) {
            const Point2 c0 = m.map(v0.c0());
            const Point2 c1 = m.map(v1.c1());
            if (!insideGrownBox(c, {a, c0, c1, b}, best))
                continue;
            d = distanceToBezier(c, a, c0, c1, b, &t);
        } else {
            continue;
        }
        // The earlier primitive keeps a tie.
        if (t >= 0.0f && t <= 1.0f && d < best) {
            best = d;
            bestPrimitive = i;
            bestT = t;
        }
    }

    closed = path->allSubpathsClosed();
    // After reversal the former last primitive comes first and its parameter is mirrored: 0.95 on
    // the last primitive becomes 0.05 on primitive 0.
    if (!closed && count > 0 && bestPrimitive == count - 1 && bestT > kReverseAfterParameter) {
        auto *reversed = static_cast<PathShape *>(path->clone(nullptr));
        reversed->reverse();
        path = reversed;
        ownsPath = true;
        bestPrimitive = 0;
        bestT = 1.0f - bestT;
    }
    startPrimitive = bestPrimitive;
    startParameter = bestT;

    if (count > 0) {
        const Matrix2x3 w = path->worldTransform();
        const PathPrimitive &p = path->prims.at(startPrimitive);
        const PathVertex &v0 = path->verts.at(p.p0);
        const PathVertex &v1 = path->verts.at(p.p1);
        if (p.isCubic()) {
            // A cubic's parameter is not proportional to its length, so the part before the start
            // is split off and measured. On a line the parameter scales the length directly: 0.25
            // of 40 mm is 10 mm.
            const CubicBezier curve{w.map(v0.pos()), w.map(v0.c0()), w.map(v1.c1()), w.map(v1.pos())};
            CubicBezier left;
            CubicBezier right;
            curve.splitAt(startParameter, &left, &right);
            startOffset = left.length();
        } else if (p.isLine()) {
            startOffset = (w.map(v1.pos()) - w.map(v0.pos())).length() * startParameter;
        }
    }

    if (!closed) {
        PathWalker walker(path);
        float before = 0.0f;
        for (int i = 0; i < startPrimitive; ++i) {
            before += walker.primitiveLength();
            walker.nextPrimitive();
        }
        startDistance = before + startOffset;
    }
}

float CopyAlongPath::availableLength() const
{
    return path ? float(path->length()) - startDistance : 0.0f;
}

void CopyAlongPath::clearCopies(LaserDocument *document)
{
    // The member list is emptied before the first deletion, so it never holds a pointer to a
    // deleted shape.
    const QList<Shape *> old = std::exchange(results, {});
    for (Shape *s : old) {
        if (document) {
            document->unlinkShapeTree(s);
            // A copy may have been made without a document, so removal depends on membership while
            // deletion does not.
            if (document->containsShape(s))
                document->removeShape(s, true);
        }
        delete s;
    }
}

void CopyAlongPath::updateCopies(const CopyAlongPathSettings &settings, LaserDocument *document)
{
    clearCopies(document);
    if (!source || !path || path->primCount() == 0)
        return;

    const float L = availableLength();
    const float f = settings.scalePercent / 100.0f;
    const int32_t n = settings.copies;
    int32_t k = 0;
    float h = 0.0f;
    if (settings.countMode) {
        // k counts gaps, not copies. With 4 copies on 120 mm, a closed path has 4 gaps of 30 mm
        // and an open one 3 gaps of 40 mm. One copy on an open path leaves no gap, so only the
        // source remains.
        k = closed ? n : n - 1;
        shownCount = n;
        if (k <= 0)
            return;
        h = L / float(k);
        shownSpacing = h;
    } else {
        h = settings.spacing;
        shownSpacing = h;
        // The added 1 is the source: 95 mm at 10 mm spacing shows 10.
        const double fit = h > 0.0f ? std::floor(double(L) / double(h)) + 1.0 : double(kMaxCopies);
        shownCount = int32_t(std::clamp(fit, 1.0, double(kMaxCopies)));
    }

    const bool scaling = settings.countMode && settings.scaleCopies && f != 1.0f;
    float g = 1.0f;
    // Steps grow with the copies, so g shrinks them all to fill L again. For 4 copies at 200% on
    // an open 120 mm path, h is 40 and steps is 1 + 1.25 + 1.5 = 3.75, so g is 0.8 and the gaps
    // are 32, 40 and 48 mm.
    if (scaling) {
        double steps = 1.0;
        for (int32_t j = 1; j <= k - 1; ++j)
            steps += std::min(1.0, double(j) / double(n)) * (double(f) - 1.0) + 1.0;
        g = float(double(L) / (double(h) * steps));
    }
    if (h < kMinSpacingMm)
        return;

    PathWalker walker(path);
    for (int32_t i = 0; i < startPrimitive; ++i)
        walker.nextPrimitive();
    advanceAlong(walker, startOffset, false);
    // An open path is never walked round: a copy that would land past its end stays off it.
    walker.wrap = closed;
    Point2 S;
    Point2 startTangent{1.0f, 0.0f};
    positionAndTangent(walker, &S, &startTangent);

    // Summed in double: 2000 steps of float would drift past the end of a 1 m path.
    double m = double(h) * double(g);
    advanceAlong(walker, float(m), false);
    const Point2 C = source->bounds().center();
    const Point2 d = S - C;
    // On a closed path the half step keeps a copy from landing on the source: with L 100 and h 25,
    // copies go at 25, 50 and 75, and 100 lies past the limit of 87.5. On an open path the slack
    // admits the end copy despite rounding.
    const double limit = closed ? double(L) - double(h) / 2.0 : double(L) + double(kOpenEndSlackMm);
    // The source is one of the copies the count box can show.
    const int32_t maxPlaced = kMaxCopies - 1;

    ShapeCopier copier;
    for (int32_t i = 1; m < limit && i <= maxPlaced; ++i) {
        Point2 P = S;
        Point2 tangent = startTangent;
        positionAndTangent(walker, &P, &tangent);
        // In count mode copy k is the one at the open path's far end: with 4 copies, i = 3.
        if (settings.countMode && !closed && i == k)
            walker.endTangent(P, tangent);
        Point2 offset = P - S;

        copier.copyShape(source, settings.incVariableText ? int(i) : 0);
        copier.relinkCopies();
        if (copier.copies.isEmpty())
            break;
        Shape *copy = copier.copies.first();
        Matrix2x3 M = copy->transform;
        const Matrix2x3 R = turnBetween(startTangent, tangent);
        // A text on a path or a cropped image is placed by its partner: it is moved, never turned.
        const bool linked = copy->hasState(ShapeState::hasPartner);
        if (!settings.rotateCopies || linked) {
            // The copy stays upright, but its centre goes where turning about S would have carried
            // it, keeping its side of the path. With the centre 5 mm below S and a quarter turn
            // left, it ends 5 mm to the right of the new point.
            offset = offset + d - R.mapVector(d);
        } else {
            // The turn is about S rather than the origin, so the point that sat on the path's
            // start still meets the path after the offset.
            M.translate({-S.x, -S.y});
            Matrix2x3::multiply(M, &M, R);
            M.translate(S);
        }
        float A = 1.0f;
        if (scaling && !linked) {
            // Growth is linear in i / n: with n 4 and f 2, the copies get 1.25, 1.5 and 1.75.
            const float F = std::min(1.0f, float(i) / float(n)) * (f - 1.0f) + 1.0f;
            M.translate({-S.x, -S.y});
            M.scaleUniform(F);
            M.translate(S);
            A = F * g;
        }
        copy->setTransform(M);
        copy->translate(offset);
        // The copied partners (a text's path) move with their copy.
        for (qsizetype p = 1; p < copier.copies.size(); ++p)
            copier.copies.at(p)->translate(offset);

        const QList<Shape *> placed = copier.copies;
        results += placed;
        advanceAlong(walker, A * h, false);
        if (document) {
            for (Shape *s : placed)
                document->addShape(s, true);
        }
        // Must match the distance the walker was just advanced, or the limit test would no longer
        // describe where the next copy lands.
        m += double(A) * double(h);
    }
}
