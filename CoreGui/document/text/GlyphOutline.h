#pragma once
// Copies glyph outlines into a text's outline path, straight or wrapped round a circle. Glyphs
// come from the toolkit as a QPainterPath (system fonts) or from the SHX renderer as a
// PathShape. Each contour is closed by index, so the outline's contours are closed runs.
// Everything is appended: the outline is neither cleared nor marked changed.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/text/GlyphPathCache.h"

#include <vector>

class PathShape;
class QPainterPath;

namespace glyphoutline {

// A glyph point (x, y) becomes m applied to (x * scale.x, y * scale.y). singleLineFont drops
// the closing line the toolkit adds to every contour of a stroke font, leaving it open.
void appendGlyphs(PathShape &outline, const QPainterPath &glyphs, Point2 scale, const Matrix2x3 &m,
                  bool singleLineFont);
// The same for the elements of a line the glyph cache composed.
void appendGlyphs(PathShape &outline, const std::vector<GlyphPathCache::PathElement> &glyphs, Point2 scale,
                  const Matrix2x3 &m, bool singleLineFont);

// As appendGlyphs, then every point wrapped round centre: the baseline at baselineY becomes
// the circle through it, x becomes arc length along that circle and the distance from the
// centre is kept. Lines become cubics that follow the circle.
void appendBentGlyphs(PathShape &outline, const QPainterPath &glyphs, Point2 scale, const Matrix2x3 &m,
                      float baselineY, Point2 centre);
void appendBentShx(PathShape &outline, const PathShape &glyphs, Point2 scale, const Matrix2x3 &m,
                   float baselineY, Point2 centre);

// One point wrapped round centre with the given baseline radius (its sign is ignored): *p is
// replaced; the answer is the angle, negated when the centre lies at or above y = 0. A zero
// radius leaves *p as it is and answers 0.
float bendPoint(Point2 *p, Point2 centre, float radius);

} // namespace glyphoutline
