/*
 * Turns an image into closed outlines in two stages. First the source is flattened to a grey
 * workImage, which is done when an image is set. DoTrace then has ImageToPotrace pack that image
 * into a one-bit potrace bitmap, runs potrace on it and copies every curve into a new shape. The
 * bitmap's buffer is kept between traces and replaced only when the image size changes.
 */
#include "planning/BitmapTracer.h"

#include "document/shapes/PathShape.h"
#include "document/pathengine/BitonalImage.h"
#include "planning/ImageModes.h"

#include <QDebug>
#include <QPainter>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// potrace_word is an unsigned long, 4 or 8 bytes by platform, so the packing below derives its
// counts from the type.
constexpr int kWordBytes = int(sizeof(potrace_word));
constexpr int kWordBits = kWordBytes * CHAR_BIT;
constexpr int kGreyMax = 255;

// A byte of the bitonal image (leftmost pixel in bit 0) in potrace's order (leftmost pixel in
// the most significant bit).
constexpr std::array<uint8_t, 256> kReversedBits = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        // Bit i moves to bit 7 - i: 0x06 (pixels 1 and 2) becomes 0x60.
        int r = 0;
        for (int i = 0; i < CHAR_BIT; ++i)
            r |= ((b >> i) & 1) << (CHAR_BIT - 1 - i);
        table[size_t(b)] = uint8_t(r);
    }
    return table;
}();

// round(v) held to 0..limit; a NaN edge counts as 0.
int clippedEdge(float v, int limit)
{
    if (!(v > 0.0f))
        return 0;
    // Compared before the conversion, because a float beyond int's range has no defined int value.
    if (!(v < float(limit)))
        return limit;
    return int(std::round(v));
}

Point2 toPoint(const potrace_dpoint_t &p)
{
    return {float(p.x), float(p.y)};
}

// One closed potrace curve as vertices and primitives. The first vertex is the end of the
// last segment; each segment starts at the previous one's end.
void appendCurve(PathShape &path, const potrace_curve_t &curve)
{
    const int n = curve.n;
    if (n <= 0)
        return;
    auto &verts = path.verts.items;
    auto &prims = path.prims.items;
    // The most a curve can need, reached when every segment is a corner: a start vertex, two per
    // segment but one for the last, and two lines each.
    verts.reserve(2 * n);
    prims.reserve(2 * n);
    verts.append(PathVertex::at(toPoint(curve.c[n - 1][2])));
    int32_t current = 0;
    const auto appendVertex = [&verts](Point2 at) {
        verts.append(PathVertex::at(at));
        return int32_t(verts.size() - 1);
    };
    for (int j = 0; j < n; ++j) {
        const potrace_dpoint_t *c = curve.c[j];
        const bool last = j == n - 1;
        if (curve.tag[j] == POTRACE_CURVETO) {
            // A cubic takes its first control point from its start vertex's c0 and its second from
            // its end vertex's c1.
            verts[current].setC0(toPoint(c[0]));
            if (!last) {
                const int32_t end = appendVertex(toPoint(c[2]));
                verts[end].setC1(toPoint(c[1]));
                prims.append({PathPrimitive::Cubic, current, end});
                current = end;
            } else {
                // The last segment ends on vertex 0 instead of a duplicate, which closes the path.
                verts[0].setC1(toPoint(c[1]));
                prims.append({PathPrimitive::Cubic, current, 0});
            }
        } else {
            // A corner segment is two straight lines meeting at c[1]; potrace leaves c[0] unused
            // for it.
            const int32_t corner = appendVertex(toPoint(c[1]));
            prims.append({PathPrimitive::Line, current, corner});
            if (!last) {
                const int32_t end = appendVertex(toPoint(c[2]));
                prims.append({PathPrimitive::Line, corner, end});
                current = end;
            } else {
                prims.append({PathPrimitive::Line, corner, 0});
            }
        }
    }
}

} // namespace

BitmapTracer::BitmapTracer()
    : params(potrace_param_default())
{
    qDebug().noquote() << potrace_version();
}

BitmapTracer::~BitmapTracer()
{
    clearResults();
    potrace_param_free(params);
}

void BitmapTracer::clearResults()
{
    qDeleteAll(results);
    results.clear();
}

void BitmapTracer::setImage(const QImage &image)
{
    sourceImage = image;
    prepareWorkImage();
}

void BitmapTracer::prepareWorkImage()
{
    // Recorded before any early return, so DoTrace can tell which setting workImage was made with.
    preparedTransparency = traceTransparency;
    if (sourceImage.isNull()) {
        workImage = QImage();
    } else if (!sourceImage.hasAlphaChannel()) {
        // Without an alpha channel brightness is used, even when traceTransparency is set.
        workImage = sourceImage.convertToFormat(QImage::Format_Grayscale8);
    } else if (traceTransparency) {
        // Opaque pixels dark (0), transparent ones light (255), whatever their colour.
        const QImage alpha = sourceImage.convertToFormat(QImage::Format_Alpha8);
        QImage grey(alpha.size(), QImage::Format_Grayscale8);
        if (alpha.isNull() || grey.isNull()) {
            workImage = QImage();
            return;
        }
        for (int y = 0; y < alpha.height(); ++y) {
            const uint8_t *a = alpha.constScanLine(y);
            uint8_t *g = grey.scanLine(y);
            // Alpha 200 becomes grey 55 and alpha 100 becomes 155, so cutoff and threshold then
            // act on opacity.
            for (int x = 0; x < alpha.width(); ++x)
                g[x] = uint8_t(kGreyMax - a[x]);
        }
        workImage = grey;
    } else {
        // Transparent areas count as the white they are shown on.
        QImage flat(sourceImage.size(), QImage::Format_ARGB32_Premultiplied);
        if (flat.isNull()) {
            workImage = QImage();
            return;
        }
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, sourceImage);
        painter.end();
        workImage = flat.convertToFormat(QImage::Format_Grayscale8);
    }
}

void BitmapTracer::ImageToPotrace()
{
    QImage bitonal;
    if (sketchTrace) {
        // The sketch conversion burns (clears) dark strokes; potrace traces set bits.
        bitonal = sketchImage(workImage, threshold);
        if (!bitonal.isNull())
            bitonal.invertPixels();
    } else {
        bitonal = thresholdImage(workImage, cutoff, threshold);
    }

    const int w = bitonal.width();
    const int h = bitonal.height();
    if (w != bitmap.w || h != bitmap.h) {
        bitmapWords.reset();
        // Zeroed along with the buffer, so if the allocation below throws, the recorded size
        // cannot match a buffer that is not there.
        bitmap = potrace_bitmap_t{};
        if (w > 0 && h > 0) {
            // Words per row, rounded up: 100 pixels take 2 words of 64 bits.
            const int dy = (w + kWordBits - 1) / kWordBits;
            bitmapWords.reset(new potrace_word[size_t(dy) * size_t(h)]);
            bitmap = potrace_bitmap_t{w, h, dy, bitmapWords.get()};
        }
    }
    if (!bitmapWords)
        return;
    // A reused buffer still holds the last trace, and the loop below only ORs bits in; pixels
    // outside the boundary stay clear too.
    std::memset(bitmap.map, 0, size_t(bitmap.dy) * size_t(h) * sizeof(potrace_word));

    int x0 = 0, x1 = w, y0 = 0, y1 = h;
    if (useBoundary) {
        // Both edges are rounded, not the width: x 10.4 with width 20.2 gives pixels 10 up to but
        // not including 31.
        x0 = clippedEdge(boundary.x, w);
        x1 = clippedEdge(boundary.x + boundary.width, w);
        y0 = clippedEdge(boundary.y, h);
        y1 = clippedEdge(boundary.y + boundary.height, h);
    }
    if (x0 >= x1 || y0 >= y1)
        return;
    const int firstByte = x0 >> 3;
    const int lastByte = (x1 - 1) >> 3;
    // For x0 = 10 the mask 0xFC drops pixels 8 and 9; for x1 = 31 lastMask is 0x7F and drops pixel
    // 31. With x1 = w it also removes the row's padding bits, which the inversion may have set.
    // Both masks apply when the range lies in one byte.
    const uint8_t firstMask = uint8_t(0xFF << (x0 & 7));
    const uint8_t lastMask = uint8_t(0xFF >> (7 - ((x1 - 1) & 7)));
    for (int y = y0; y < y1; ++y) {
        const uint8_t *row = bitonal.constScanLine(y);
        potrace_word *line = bitmap.map + size_t(y) * size_t(bitmap.dy);
        for (int i = firstByte; i <= lastByte; ++i) {
            uint8_t b = row[i];
            if (i == firstByte)
                b &= firstMask;
            if (i == lastByte)
                b &= lastMask;
            if (b == 0)
                continue;
            const int byteInWord = i % kWordBytes;
            // The leftmost byte goes to the word's most significant end, whatever the machine's
            // byte order. With 8-byte words, byte 10 lands in word 1 shifted by 40; the cast comes
            // first because such a shift would overflow an int.
            line[i / kWordBytes] |= potrace_word(kReversedBits[b]) << ((kWordBytes - 1 - byteInWord) * CHAR_BIT);
        }
    }
}

bool BitmapTracer::DoTrace()
{
    // Done before any check, so an early failure leaves an empty list and not the previous trace's
    // shapes.
    clearResults();
    if (preparedTransparency != traceTransparency)
        prepareWorkImage();
    if (workImage.isNull() || workImage.width() <= 0 || workImage.height() <= 0)
        return false;
    try {
        ImageToPotrace();
    } catch (...) {
        qWarning().noquote() << "ImageToPotrace threw exception";
        return false;
    }
    if (!bitmapWords)
        return false;
    if (!params) {
        qWarning().noquote() << "Error tracing bitmap";
        return false;
    }

    // Set on a copy, so params keeps potrace's defaults and a tolerance from one trace does not
    // carry into the next.
    potrace_param_t p = *params;
    p.turdsize = turdSize;
    p.alphamax = cornerSmooth;
    p.opticurve = curveOpt > 0.0f ? 1 : 0;
    if (p.opticurve)
        p.opttolerance = curveOpt;
    potrace_state_t *state = potrace_trace(&p, &bitmap);
    // potrace may return a state whose trace is incomplete; that state still has to be freed.
    if (!state || state->status != POTRACE_STATUS_OK) {
        qWarning().noquote() << "Error tracing bitmap";
        if (state)
            potrace_state_free(state);
        return false;
    }

    int discarded = 0;
    try {
        // The next links run through all paths, holes included, so a ring gives two separate
        // shapes.
        for (const potrace_path_t *path = state->plist; path; path = path->next) {
            auto shape = std::make_unique<PathShape>();
            shape->cutSetting = cutSetting;
            appendCurve(*shape, path->curve);
            if (shape->prims.isEmpty()) {
                ++discarded;
                continue;
            }
            results.append(shape.release());
        }
    } catch (...) {
        qWarning().noquote() << "DoTrace threw exception";
        // Shapes appended before the exception stay in results until the next trace or
        // destruction.
        potrace_state_free(state);
        return false;
    }
    if (discarded > 0)
        qDebug().noquote() << "Discarded" << discarded << "shapes";
    // The shapes hold their own copies of the points, so nothing refers to the state any more.
    potrace_state_free(state);
    return true;
}
