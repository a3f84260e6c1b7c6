/*
 * Resamples a bitmap along parallel lines by working in a frame turned so that those lines are
 * horizontal. prepare derives everything the scan needs from the fields set by the user: the
 * turned outline, the counts, the line buffers and a table of row pointers. scanLine then has
 * clipLine find where a line enters and leaves the outline, steps evenly between the two pixel
 * positions, fills the buffers through sampleAt and passes them to the handler with the ends
 * turned back. The prepared state is kept until reset or another prepare, so a size, transform,
 * angle or interval changed in between needs one of these calls.
 */
#include "planning/ImageLineSampler.h"

#include "planning/ScanlineHandler.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The starting values of the crossing search: the largest single-precision magnitude.
constexpr double kNoCrossing = 3.4028234663852886e38;
constexpr int kGreyByte = 0;
constexpr int kAlphaByte = 3;
constexpr int kMaxInterpolation = 3;
// Positions are shifted by this before truncation so that positions down to -2 still floor.
constexpr double kFloorShift = 2.0;
constexpr double kPi = 3.14159265358979323846;
// A span that is a whole number of intervals but for the rounding of the turn (a quarter turn
// leaves ~1e-15 of the other side) counts as that number, not as one line or sample more.
constexpr double kCountTolerance = 1e-6;
constexpr double kMaxCount = static_cast<double>(std::numeric_limits<int32_t>::max());

// trunc(v) clamped to 0..max; any v below 0, and NaN, read index 0, so no read leaves the image.
int clampTrunc(double v, int max)
{
    if (!(v >= 0.0))
        return 0;
    // Compared as a double before the conversion, since a value too large for int must not reach
    // the cast.
    if (v >= static_cast<double>(max))
        return max;
    return static_cast<int>(v);
}

// A sample value already truncated or rounded, clamped to 0..255 (NaN reads 0).
uint8_t clampByte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<uint8_t>(v);
}

float lerp(float a, float b, float f) { return a == b ? a : a + (b - a) * f; }

} // namespace

// The four weights add up to 2 before the halving, so equal inputs come back unchanged; t = 0
// gives p1 and t = 1 gives p2. Between them the result can overshoot its inputs: 0, 255, 255, 0 at
// t = 0.5 gives 286.875.
float catmullRom(float p0, float p1, float p2, float p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f
        * ((2.0f * t2 - t3 - t) * p0 + (3.0f * t3 - 5.0f * t2 + 2.0f) * p1 + (4.0f * t2 - 3.0f * t3 + t) * p2
           + (t3 - t2) * p3);
}

ImageLineSampler::ImageLineSampler(const QImage *source) : image(source) {}

ImageLineSampler::~ImageLineSampler() = default;

void ImageLineSampler::reset()
{
    grey.reset();
    alpha.reset();
    rows.reset();
    rowData = nullptr;
    ready = false;
}

bool ImageLineSampler::prepare()
{
    // Clears ready first, so that each early return below leaves the sampler unprepared.
    reset();
    if (!image || image->isNull() || (image->depth() != 8 && image->depth() != 32))
        return false;
    const int imageWidth = image->width();
    const int imageHeight = image->height();

    double sumX = 0.0;
    double sumY = 0.0;
    for (int k = 0; k < 4; ++k) {
        const int j = k / 2;
        const int i = k % 2;
        localCorners[k] = {(2 * j - 1) * width / 2.0, (2 * i - 1) * height / 2.0};
        const Corner &l = localCorners[k];
        corners[k] = {l.x * transform[0] + l.y * transform[2] + transform[4],
                      l.x * transform[1] + l.y * transform[3] + transform[5]};
        // Whole pixel coordinates are pixel centres, so the outline lies half a pixel outside the
        // first and last centres: an image 4 pixels wide runs from -0.5 to 3.5.
        pixelCorners[k] = {j * static_cast<double>(imageWidth) - 0.5, i * static_cast<double>(imageHeight) - 0.5};
        sumX += corners[k].x;
        sumY += corners[k].y;
    }
    centroid = {sumX / 4.0, sumY / 4.0};

    const double c = std::cos(angle);
    const double s = std::sin(angle);
    if (angle != 0.0) {
        // Only the document corners turn. The pixel corners keep their values, and the shared
        // index still pairs each turned corner with its place in the bitmap.
        for (Corner &p : corners) {
            const double dx = p.x - centroid.x;
            const double dy = p.y - centroid.y;
            p = {centroid.x + (dx * c - dy * s), centroid.y + (dx * s + dy * c)};
        }
    }

    minX = maxX = corners[0].x;
    minY = maxY = corners[0].y;
    for (const Corner &p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    spanX = maxX - minX;
    spanY = maxY - minY;
    const float step = static_cast<float>(interval);
    samplesExact = spanX / step;
    linesExact = spanY / step;
    // A partial interval at the end counts as a whole one: a span of 10.3 at interval 1 gives 11
    // samples, while 10.0000000001 gives 10.
    const double samples = std::ceil(samplesExact - kCountTolerance);
    const double lines = std::ceil(linesExact - kCountTolerance);
    // Also false for NaN: a transform or interval that is not a number places nothing.
    if (!(samples >= 0.0 && samples <= kMaxCount && lines >= 0.0 && lines <= kMaxCount))
        return false;
    samplesPerLine = static_cast<int32_t>(samples);
    lineCount = static_cast<int32_t>(lines);

    if (angle != 0.0) {
        // The turn by -angle about the centroid.
        backRotation[0] = c;
        backRotation[1] = -s;
        backRotation[2] = s;
        backRotation[3] = c;
        backRotation[4] = centroid.x - (centroid.x * c + centroid.y * s);
        backRotation[5] = centroid.y - (-centroid.x * s + centroid.y * c);
    } else {
        const double identity[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
        std::copy(identity, identity + 6, backRotation);
    }

    bytesPerPixel = image->depth() == 32 ? 4 : 1;
    pixelShift = bytesPerPixel == 4 ? 2 : 0;
    grey = std::make_unique<uint8_t[]>(static_cast<size_t>(samplesPerLine));
    if (bytesPerPixel == 4)
        alpha = std::make_unique<uint8_t[]>(static_cast<size_t>(samplesPerLine));
    maxColumn = imageWidth - 1;
    maxRow = imageHeight - 1;
    // The row addresses are looked up once here instead of for each sample. They point into the
    // image's own memory, so the image must stay alive and unmodified until the last scan.
    rows = std::make_unique<const uint8_t *[]>(static_cast<size_t>(imageHeight));
    for (int r = 0; r < imageHeight; ++r)
        rows[r] = image->constScanLine(r);
    rowData = rows.get();
    ready = true;
    return true;
}

void ImageLineSampler::scanAll(ScanlineHandler *handler, int mode)
{
    if (!ready && !prepare())
        return;
    interpolation = std::clamp(mode, 0, kMaxInterpolation);
    for (int line = 0; line < lineCount; ++line)
        scanLine(line, handler, interpolation);
}

bool ImageLineSampler::clipLine(const Corner turned[4], const Corner pixel[4], double y, Crossing &left,
                                Crossing &right)
{
    // Walks round the outline in the bit numbering of the corners; going 0, 1, 2, 3 would cut
    // across the diagonal between 1 and 2.
    static constexpr int kEdges[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    left.x = kNoCrossing;
    right.x = -kNoCrossing;
    bool crossed = false;
    for (const auto &edge : kEdges) {
        const Corner &a = turned[edge[0]];
        const Corner &b = turned[edge[1]];
        if ((a.y > y && b.y > y) || (a.y < y && b.y < y))
            continue;
        crossed = true;
        if (a.y == b.y)
            continue; // lies on the line: its ends are found by the neighbouring edges
        // The same t serves the document and the pixel position, because the placement is affine
        // and keeps proportions along an edge.
        const double t = (y - a.y) / (b.y - a.y);
        const Corner &pa = pixel[edge[0]];
        const Corner &pb = pixel[edge[1]];
        const Crossing hit{a.x + (b.x - a.x) * t, y, pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t};
        if (hit.x < left.x)
            left = hit;
        if (hit.x > right.x)
            right = hit;
    }
    return crossed;
}

void ImageLineSampler::scanLine(int line, ScanlineHandler *handler, int mode)
{
    if (!ready && !prepare())
        return;
    const double y = line * interval + minY;
    Crossing left;
    Crossing right;
    if (!clipLine(corners, pixelCorners, y, left, right))
        return;
    // Only an outline that is not a number crosses without a point.
    if (!(left.x <= right.x))
        return;

    const double x1 = left.x;
    const double x2 = right.x;
    // Samples of all lines share one grid starting at minX, so the start is rounded to the nearest
    // grid index and u, v move by the same fraction of a step. With e = 2.6 the first index is 3
    // and u advances by 0.4 du; with e = 2.3 it is 2 and u goes back by 0.3 du, where reads
    // outside the image take its edge pixels.
    const double e = (x1 - minX) / interval;
    const double rounded = std::clamp(std::round(e), 0.0, static_cast<double>(samplesPerLine));
    const int first = static_cast<int>(rounded);
    const double n = static_cast<float>((x2 - x1) / interval);
    // A line that only touches a corner has n = 0 and no usable step, but then x1 equals x2 and
    // the loop below takes no sample.
    const double du = (right.u - left.u) / n;
    const double dv = (right.v - left.v) / n;
    double u = left.u + du * (first - e);
    double v = left.v + dv * (first - e);

    interpolation = std::clamp(mode, 0, kMaxInterpolation);
    int i = first;
    // The index test protects the buffers when the start was rounded up: with 10 samples per line,
    // minX = 0 and interval 1, a line from 0.6 to 10 starts at index 1 and its ten steps would end
    // at index 10.
    for (double x = x1; x < x2 && i < samplesPerLine; x += interval) {
        sampleAt(i, u, v);
        ++i;
        u += du;
        v += dv;
    }

    if (handler) {
        const double *m = backRotation;
        const double start[2] = {x1 * m[0] + y * m[2] + m[4], x1 * m[1] + y * m[3] + m[5]};
        const double end[2] = {x2 * m[0] + y * m[2] + m[4], x2 * m[1] + y * m[3] + m[5]};
        handler->handleLine(lineCount - line - 1, grey.get(), alpha.get(), first, i, start, end);
    }
}

void ImageLineSampler::sampleAt(int index, double u, double v)
{
    grey[index] = sampleChannel(kGreyByte, u, v);
    if (alpha)
        alpha[index] = sampleChannel(kAlphaByte, u, v);
}

uint8_t ImageLineSampler::sampleChannel(int channel, double u, double v) const
{
    // Adding a half before truncation picks the nearest pixel centre: u = 1.4 reads column 1 and u
    // = 1.6 column 2.
    if (interpolation == 0)
        return pixel(channel, clampTrunc(v + 0.5, maxRow), clampTrunc(u + 0.5, maxColumn));

    // After the shift, offset -2 from c or r is the pixel at or before the position and -1 the one
    // after it. For u = -0.3, c is 1 and fx is 0.7, so the columns are -1, clamped to 0, and 0.
    const double shiftedU = u + kFloorShift;
    const double shiftedV = v + kFloorShift;
    const double c = std::trunc(shiftedU);
    const double r = std::trunc(shiftedV);
    const double fx = shiftedU - c;
    const double fy = shiftedV - r;
    auto col = [&](int k) { return clampTrunc(c + k, maxColumn); };
    auto row = [&](int k) { return clampTrunc(r + k, maxRow); };
    auto at = [&](int rk, int ck) { return static_cast<float>(pixel(channel, row(rk), col(ck))); };

    switch (interpolation) {
    case 1: {
        const float f = static_cast<float>(fx);
        float p00, p01, p10, p11;
        // The upper limit leaves room for the second pixel: with 4 columns c may be 2 to 4, so ci
        // + 1 is at most 3.
        if (c >= 2.0 && c <= maxColumn + 1.0 && r >= 2.0 && r <= maxRow + 1.0) {
            // All four pixels inside: no clamping needed (the common case, read directly).
            const int ci = static_cast<int>(c) - 2;
            const int ri = static_cast<int>(r) - 2;
            const uint8_t *upperRow = rowData[ri] + channel;
            const uint8_t *lowerRow = rowData[ri + 1] + channel;
            p00 = upperRow[ci << pixelShift];
            p01 = upperRow[(ci + 1) << pixelShift];
            p10 = lowerRow[ci << pixelShift];
            p11 = lowerRow[(ci + 1) << pixelShift];
        } else {
            p00 = at(-2, -2);
            p01 = at(-2, -1);
            p10 = at(-1, -2);
            p11 = at(-1, -1);
        }
        const float top = lerp(p00, p01, f);
        const float bottom = lerp(p10, p11, f);
        if (top == bottom)
            return clampByte(std::trunc(top));
        return clampByte(std::trunc((bottom - top) * static_cast<float>(fy) + top + 0.5f));
    }
    case 2: {
        // Cosine weights flatten the blend near the pixel centres: a fraction of 0.25 weighs about
        // 0.15, while 0.5 stays 0.5.
        const double wx = (1.0 - std::cos(fx * kPi)) / 2.0;
        const double wy = (1.0 - std::cos(fy * kPi)) / 2.0;
        const double lower = (1.0 - wx) * at(-1, -2) + wx * at(-1, -1);
        const double upper = (1.0 - wx) * at(-2, -2) + wx * at(-2, -1);
        return clampByte(std::round(lower * wy + (1.0 - wy) * upper));
    }
    default: {
        const float t = static_cast<float>(fx);
        float h[4];
        // Each of four rows is interpolated across first, then the four results down the column,
        // using one pixel before the position's own and two after it in both directions. clampByte
        // is needed here because the spline can leave 0..255.
        for (int k = 0; k < 4; ++k)
            h[k] = catmullRom(at(k - 3, -3), at(k - 3, -2), at(k - 3, -1), at(k - 3, 0), t);
        return clampByte(std::round(catmullRom(h[0], h[1], h[2], h[3], static_cast<float>(fy))));
    }
    }
}
