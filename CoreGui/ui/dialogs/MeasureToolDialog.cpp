/*
 * Turns a measurement into the text of a small read-out. Each setter stores a mode with the data
 * it needs, then calls refreshReadout, which rebuilds the whole text from those fields. Segment
 * and outline lengths are measured after the shape's world transform, and lengthText converts
 * millimetres to display units. The shape is a bare pointer that is read during the refresh, so it
 * must be alive when it is passed in.
 */
#include "ui/dialogs/MeasureToolDialog.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Millimetres show hundredths; the coarser inch needs one more digit for the same detail.
constexpr int kMetricDecimals = 2;
constexpr int kImperialDecimals = 3;
// Below this many display units per millimetre the units are inches (1/25.4).
constexpr float kImperialFactorBelow = 0.5f;
// Chord error (mm) of the curve lengths; far below what the read-out shows.
constexpr float kLengthFlattenTol = 0.001f;
constexpr float kDegreesPerRadian = 57.29577951308232f;

// The end points are mapped before measuring because a transform may stretch the axes differently:
// with x doubled, a line spanning (3, 4) becomes (6, 4), about 7.21 long instead of 5. When
// bezierAt yields no curve, the straight distance is the length.
float primitiveLength(const PathShape &path, int index, const Matrix2x3 &toWorld)
{
    const PathPrimitive &prim = path.prims.at(index);
    CubicBezier b;
    if (!path.bezierAt(index, b))
        return (toWorld.map(path.vertexPos(prim.p1)) - toWorld.map(path.vertexPos(prim.p0))).length();
    // Flattening the mapped control points keeps the tolerance in world millimetres, however much
    // the shape is scaled.
    QList<Point2> points;
    flattenBezier(toWorld.map(b.start), toWorld.map(b.control1), toWorld.map(b.control2), toWorld.map(b.end),
                  kLengthFlattenTol, points);
    float length = 0.0f;
    for (int i = 1; i < points.size(); ++i)
        length += (points.at(i) - points.at(i - 1)).length();
    return length;
}

} // namespace

MeasureToolDialog::MeasureToolDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Measure"));
    setModal(false);
    setFocusPolicy(Qt::StrongFocus);
    readout = new QLabel(this);
    readout->setObjectName(QStringLiteral("readout"));
    readout->setTextInteractionFlags(Qt::NoTextInteraction);
    readout->setFocusPolicy(Qt::NoFocus);
    readout->setMinimumWidth(200);
    // Until the pointer finds a shape, an empty box would leave the user guessing.
    hint = new QLabel(tr("Point at a shape's outline to measure that segment, click to measure the "
                         "whole shape, or drag to measure a distance."),
                      this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    hint->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(readout);
    layout->addWidget(hint);
    refreshReadout();
}

void MeasureToolDialog::setLine(Point2 start, Point2 end)
{
    shownMode = Line;
    // refreshReadout reads any non-null shape before it looks at the mode, so a line must drop the
    // earlier one.
    shape = nullptr;
    segment = -1;
    lineStart = start;
    lineEnd = end;
    refreshReadout();
}

void MeasureToolDialog::setSegment(Shape *s, int index)
{
    shownMode = Segment;
    shape = s;
    segment = index;
    refreshReadout();
}

void MeasureToolDialog::setShape(Shape *s)
{
    // Null has to become Nothing, since the WholeShape case dereferences the shape unchecked.
    shownMode = s ? WholeShape : Nothing;
    shape = s;
    segment = -1;
    refreshReadout();
}

QString MeasureToolDialog::readoutText() const
{
    return readout->text();
}

QString MeasureToolDialog::hintText() const
{
    // isHidden reports the label's own flag, so the answer is right even before the dialog is
    // shown.
    return hint->isHidden() ? QString() : hint->text();
}

QString MeasureToolDialog::lengthText(float mm)
{
    const DisplayUnits &units = appGlobals.displayUnits;
    // With a factor of 1/25.4, 25.4 mm reads 1.000; with a factor of 1 it reads 25.40.
    const int decimals = units.lengthFactor < kImperialFactorBelow ? kImperialDecimals : kMetricDecimals;
    return QString::number(double(mm * units.lengthFactor), 'f', decimals) + QLatin1Char(' ')
           + units.lengthAbbrev;
}

void MeasureToolDialog::refreshReadout()
{
    QStringList lines;
    PathShape *outline = shape ? shape->outlinePath() : nullptr;
    const Matrix2x3 toWorld = shape ? shape->worldTransform() : Matrix2x3();
    switch (shownMode) {
    case Line: {
        const Point2 d = lineEnd - lineStart;
        // For d = (3, -4) this gives length 5, width 3, height 4 and angle -53.13°: only the angle
        // keeps the direction.
        lines << tr("Length: %1").arg(lengthText(d.length()))
              << tr("Width: %1").arg(lengthText(std::fabs(d.x)))
              << tr("Height: %1").arg(lengthText(std::fabs(d.y)))
              << tr("Angle: %1°").arg(double(std::atan2(d.y, d.x) * kDegreesPerRadian), 0, 'f', 2);
        break;
    }
    case Segment:
        // A missing outline or an index out of range adds no line, so the hint returns.
        if (outline && segment >= 0 && segment < outline->primCount())
            lines << tr("Segment length: %1").arg(lengthText(primitiveLength(*outline, segment, toWorld)));
        break;
    case WholeShape: {
        const Rect2 &b = shape->bounds();
        lines << tr("Width: %1").arg(lengthText(b.width)) << tr("Height: %1").arg(lengthText(b.height));
        if (outline) {
            float total = 0.0f;
            for (int i = 0; i < outline->primCount(); ++i)
                total += primitiveLength(*outline, i, toWorld);
            lines << tr("Outline length: %1").arg(lengthText(total));
        }
        break;
    }
    case Nothing:
        break;
    }
    readout->setText(lines.join(QLatin1Char('\n')));
    // Exactly one of the two labels is shown, and the window is then resized to fit it.
    readout->setHidden(lines.isEmpty());
    hint->setHidden(!lines.isEmpty());
    adjustSize();
}
