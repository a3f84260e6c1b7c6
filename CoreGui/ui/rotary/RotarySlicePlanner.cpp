/*
 * Turns a list of shapes into slices with motor positions. plan() measures the paths, groups the
 * shapes and passes each group to one of two slicers: whole shapes, split only when too wide, or
 * equal bands clipped from the group. Both call placeSlice() to round a slice's centre to a motor
 * step, and plan() then joins neighbours that landed on the same position. The slicers read
 * effectiveStep and the bounds, and placeSlice() reads wrapSteps, so plan() sets these first.
 * Slice limits count from the workspace centre, hence halfWorkspace is subtracted from shape
 * bounds and added back for clipping.
 */
#include "ui/rotary/RotarySlicePlanner.h"

#include "document/shapes/Shape.h"
#include "planning/BandSlicing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Only paths count towards the measured bounds; shapes of other kinds still join the groups.
bool isPath(Shape *s)
{
    return s != nullptr && s->kind() == ShapeKind::Path;
}

} // namespace

// The source is emptied because its destructor deletes what its clippedShapes still holds, which
// would free the moved shapes twice.
RotarySlice::RotarySlice(RotarySlice &&other) noexcept
    : from(other.from), to(other.to), centre(other.centre), steps(other.steps),
      stepPosition(other.stepPosition), stepError(other.stepError), shapes(std::move(other.shapes)),
      clippedShapes(std::move(other.clippedShapes))
{
    other.shapes.clear();
    other.clippedShapes.clear();
}

RotarySlice &RotarySlice::operator=(RotarySlice &&other) noexcept
{
    if (this != &other) {
        // Shapes owned so far are freed before the list is overwritten, or they would leak.
        // std::vector uses this operator to shift slices on erase and insert.
        qDeleteAll(clippedShapes);
        from = other.from;
        to = other.to;
        centre = other.centre;
        steps = other.steps;
        stepPosition = other.stepPosition;
        stepError = other.stepError;
        shapes = std::move(other.shapes);
        clippedShapes = std::move(other.clippedShapes);
        other.shapes.clear();
        other.clippedShapes.clear();
    }
    return *this;
}

RotarySlice::~RotarySlice()
{
    qDeleteAll(clippedShapes);
}

// This slice keeps its own band and motor position. Clearing other passes on ownership, so other
// can then be erased without freeing the shapes.
void RotarySlice::takeShapesOf(RotarySlice &other)
{
    shapes.append(other.shapes);
    clippedShapes.append(other.clippedShapes);
    other.shapes.clear();
    other.clippedShapes.clear();
}

int RotarySlicePlanner::wrapStepsFor(float stepsPerUnit)
{
    // The negated comparison also refuses NaN.
    if (!(stepsPerUnit >= 1.0f) || !std::isfinite(stepsPerUnit))
        return 0;
    const double turns = std::trunc(static_cast<double>(stepsPerUnit));
    if (turns > std::numeric_limits<int>::max())
        return 0;
    const int w = static_cast<int>(turns);
    // Rounds to the nearest number of turns: for 5000 steps, 131072 / 5000 = 26.2 gives 26 turns
    // and a limit of 130000. Above 262144 steps this rounds to 0, and one turn is used.
    int q = static_cast<int>(std::lround(static_cast<float>(kWrapTarget) / static_cast<float>(w)));
    if (q == 0)
        q = 1;
    return w * q;
}

bool RotarySlicePlanner::canPlace() const
{
    return std::isfinite(circumference) && circumference > 0.0f && wrapStepsFor(config.stepsPerUnit) > 0;
}

void RotarySlicePlanner::placeSlice(RotarySlice &slice) const
{
    slice.centre = (slice.from + slice.to) / 2.0f;
    // Truncates towards zero to a whole step. With a circumference of 157.08 and 5000 steps, a
    // centre of 10 gives 318.3, so 318 steps, a stepPosition of 9.990 and a stepError of about
    // -0.010.
    const float m = std::trunc(slice.centre / circumference * config.stepsPerUnit);
    slice.stepPosition = m * circumference / config.stepsPerUnit;
    slice.stepError = slice.stepPosition - slice.centre;

    int64_t steps = static_cast<int64_t>(m);
    if (config.reverseDirection)
        steps = -steps;
    // Added after the reversal, so that reversing mirrors the slice's offset but not the motor
    // position it is measured from.
    steps += positionSteps;
    // Brings the position within (-wrapSteps, wrapSteps) by whole multiples, keeping its sign.
    if (wrapSteps > 0)
        steps %= wrapSteps;
    slice.steps = static_cast<int>(steps);
}

bool RotarySlicePlanner::plan(const QList<Shape *> &output)
{
    slices.clear();
    effectiveStep = 0.0f;
    wrapSteps = 0;
    boundsStart = 0.0f;
    boundsSize = 0.0f;
    if (!canPlace())
        return false;

    // 1. A band is never narrower than one motor step.
    const float oneStep = circumference / config.stepsPerUnit;
    // Also keeps the divisor of the slicers above zero when splitSize is 0.
    effectiveStep = oneStep > config.splitSize ? oneStep : config.splitSize;
    // 2. The wrap limit.
    wrapSteps = wrapStepsFor(config.stepsPerUnit);

    // 3. Bounds of the paths along the wrapped direction.
    bool started = false;
    float lo = 0.0f;
    float hi = 0.0f;
    for (Shape *s : output) {
        if (!isPath(s))
            continue;
        const Rect2 &b = s->bounds();
        const float a = alongX() ? b.x : b.y;
        const float e = alongX() ? b.right() : b.top();
        lo = started ? std::min(lo, a) : a;
        hi = started ? std::max(hi, e) : e;
        started = true;
    }
    if (!started)
        return false;
    boundsStart = lo - kBoundsMargin;
    boundsSize = (hi - lo) + 2.0f * kBoundsMargin;

    // 4. Groups by cut order (or one group), each sliced into its own list.
    QList<bool> grouped(output.size(), false);
    for (qsizetype first = 0; first < output.size(); ++first) {
        if (grouped[first] || output[first] == nullptr)
            continue;
        QList<Shape *> group;
        const int order = output[first]->cutOrder;
        // Shapes with the same cut order are gathered even when they are not adjacent in the
        // output; runWholeSlice puts everything into the first group.
        for (qsizetype i = first; i < output.size(); ++i) {
            if (grouped[i] || output[i] == nullptr)
                continue;
            if (i == first || config.runWholeSlice || output[i]->cutOrder == order) {
                grouped[i] = true;
                group.append(output[i]);
            }
        }
        std::vector<RotarySlice> own;
        if (config.splitByShape)
            sliceWholeShapes(group, own);
        else
            sliceBands(group, own);
        for (RotarySlice &s : own)
            slices.push_back(std::move(s));
    }

    // 7. Slices that the motor would mark from the same position are one.
    for (qsizetype i = static_cast<qsizetype>(slices.size()) - 2; i >= 0; --i) {
        // Walking backwards keeps the lower indices valid after an erase and lets a run of equal
        // positions collapse into one slice. Neighbours from different groups can merge too.
        RotarySlice &a = slices[i];
        RotarySlice &b = slices[i + 1];
        if (std::fabs((a.centre + a.stepError) - (b.centre + b.stepError)) < kSamePositionTol) {
            a.takeShapesOf(b);
            slices.erase(slices.begin() + i + 1);
        }
    }
    return !slices.empty();
}

void RotarySlicePlanner::sliceWholeShapes(const QList<Shape *> &group, std::vector<RotarySlice> &out) const
{
    for (Shape *s : group) {
        const Rect2 &b = s->bounds();
        const float a = alongX() ? b.x : b.y;
        const float e = alongX() ? b.right() : b.top();
        RotarySlice slice(a - halfWorkspace, e - halfWorkspace);
        slice.shapes.append(s);
        placeSlice(slice);
        out.push_back(std::move(slice));
    }

    // Shapes wider than the largest whole one become overlapping sub-slices, each inserted at
    // the replaced slice's index (so they stand in descending order); empty ones are kept.
    for (qsizetype i = static_cast<qsizetype>(out.size()) - 1; i >= 0; --i) {
        // Going from the last index down, the inserted sub-slices are not visited again and lower
        // indices stay valid.
        const float width = out[i].to - out[i].from;
        if (!(width > config.maxShapeSize))
            continue;
        const float start = out[i].from;
        const QList<Shape *> source = out[i].shapes;
        out.erase(out.begin() + i);
        // Equal parts no wider than effectiveStep: a width of 12 with a step of 5 gives 3 parts of
        // 4, each widened by half the overlap at both ends.
        const int n = static_cast<int>(std::ceil(width / effectiveStep));
        const float w = width / static_cast<float>(n);
        for (int k = 0; k < n; ++k) {
            RotarySlice sub(start + static_cast<float>(k) * w - config.splitOverlap / 2.0f,
                            start + static_cast<float>(k + 1) * w + config.splitOverlap / 2.0f);
            sliceShapesToBand(source, sub.from + halfWorkspace, sub.to + halfWorkspace, alongX(), sub.clippedShapes);
            // The clones are listed twice: in shapes as content, in clippedShapes as owned.
            sub.shapes = sub.clippedShapes;
            placeSlice(sub);
            out.insert(out.begin() + i, std::move(sub));
        }
    }

    // A slice nested in another's band, or holding it, is marked with it.
    for (size_t l = 0; l < out.size(); ++l) {
        // m advances only when nothing was erased, since an erase moves the next slice into m.
        // Bands 0..10 and 2..6 merge; 0..10 and 8..14 stay apart.
        for (size_t m = l + 1; m < out.size();) {
            const bool within = out[m].from >= out[l].from && out[m].to <= out[l].to;
            const bool holds = out[m].from <= out[l].from && out[m].to >= out[l].to;
            if (within || holds) {
                out[l].takeShapesOf(out[m]);
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(m));
            } else {
                ++m;
            }
        }
    }

    // Slices with equal centres keep their order; with runWholeSlice nothing is reordered.
    if (!config.runWholeSlice)
        std::stable_sort(out.begin(), out.end(),
                         [](const RotarySlice &a, const RotarySlice &b) { return a.centre < b.centre; });
}

void RotarySlicePlanner::sliceBands(const QList<Shape *> &group, std::vector<RotarySlice> &out) const
{
    const int n = static_cast<int>(std::ceil(boundsSize / effectiveStep));
    const float length = effectiveStep + config.splitOverlap;
    float from = boundsStart - halfWorkspace;
    for (int k = 0; k < n; ++k) {
        RotarySlice band(from, from + length);
        placeSlice(band);
        // The clip window moves by the rounding error, so it matches where the motor really stops
        // rather than the ideal centre.
        const float shift = halfWorkspace + band.stepError;
        sliceShapesToBand(group, band.from + shift, band.to + shift, alongX(), band.clippedShapes);
        // Advances by effectiveStep, leaving the overlap shared with the next band. It must come
        // before the empty test, or a gap in the design would stall the walk.
        from = band.to - config.splitOverlap;
        if (band.clippedShapes.isEmpty())
            continue;
        band.shapes = band.clippedShapes;
        out.push_back(std::move(band));
    }
}
