#pragma once
// The two geometric micro-languages of SVG, the transform attribute and path data, and the
// operations that append segments to a path already mapped into document millimetres.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"

#include <QStringList>

class PathShape;
class QDomElement;
class QString;

// out = the transform of e's own "transform" attribute (the identity when it has none):
// translate, scale, rotate, skewX, skewY and matrix, applied right to left. Any other entry
// ends the list with a debug line; what was read so far stays.
void parseSvgTransform(const QDomElement &e, Matrix2x3 &out);

// Appends the tokens of path data or of a points list: command letters on their own, numbers
// split at signs, at a second point and at white space or commas. Any other character ends the
// pending token and is a token of its own.
void tokenizeSvgPath(const QString &text, QStringList &tokens);

// The appenders map their points with m and continue from the path's last vertex; on a path
// without vertices the end point becomes its first vertex. A segment that maps to a point that
// is not finite is left out.
void appendLineTo(const Point2 &p, const Matrix2x3 &m, PathShape *path);
void appendCubicTo(const Point2 &c1, const Point2 &c2, const Point2 &end, const Matrix2x3 &m, PathShape *path);
// An SVG elliptical arc from start to end as cubics; the radii are made non-negative in place.
void appendSvgArc(const Point2 &start, const Point2 &end, Point2 &radii, float rotationDegrees, float largeArc,
                  float sweep, const Matrix2x3 &m, PathShape *path);

// The signed angle from u to v in radians.
double vectorAngle(const double u[2], const double v[2]);
