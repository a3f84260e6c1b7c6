#pragma once
// The scanner of one image layer: every bitmap becomes a target image at the layer's line
// interval (converted by the layer's image mode, with a mask of the pixels it covers), then
// the targets are scanned line by line into one raster output path, the bitmaps later in the
// list hiding those before them. The caller owns the scanner (usually on its stack) and takes
// `output` when the scan is done, setting the field to null. One thread.

#include "core/geometry/Rect2.h"

#include <QImage>
#include <QList>
#include <QMap>

#include <cstdint>
#include <memory>
#include <vector>

class PathShape;
class RasterOutputLine;
class RasterRows;
class QProgressDialog;
class Shape;

struct TargetImage
{
    const Shape *shape = nullptr; // not owned
    QImage result;                // bitonal, 8-bit grey (modes 9, 10) or the drawing (mode 11)
    QImage mask;                  // bitonal; a set bit marks a pixel the bitmap covers
    Rect2 bounds;                 // of the bitmap's outline, document units
    int32_t firstLine = 0;
    int32_t lastLine = 0;
};

struct ScanSegment
{
    float x0 = 0.0f;
    float x1 = 0.0f;
    float powerScale = 1.0f;
};

// Disjoint spans of one scan line, sorted by x0: what bitmaps higher in the stack claimed.
struct CoveredSpans
{
    struct Span
    {
        float x0 = 0.0f;
        float x1 = 0.0f;
    };
    QList<Span> spans;

    void clear() { spans.clear(); }
    // Appends the parts of span not covered; touching counts as covered.
    void uncoveredParts(Span span, QList<Span> &out) const;
    // Adds [a, b], merging with spans it touches or overlaps.
    void add(float a, float b);
};

class ImageScanner
{
public:
    ImageScanner();
    ~ImageScanner();
    ImageScanner(const ImageScanner &) = delete;
    ImageScanner &operator=(const ImageScanner &) = delete;

    void setProgress(QProgressDialog *dialog, int base, int span);

    // Builds and stores the target image of one bitmap shape; nothing is stored on failure.
    void GenerateTargetImage(const Shape *shape, float interval);

    void Scan(const QList<Shape *> &bitmaps, float angle, bool mirrorY, float interval, float overscan,
              bool bidirectional);
    void scanLines(const QList<Shape *> &bitmaps, float angle, bool mirrorY, float interval,
                   bool bidirectional, float overscan);
    void emitRasterPath(int lineCount, float yOffset, bool bidirectional, float overscan);
    // What making one line's segments reuses from line to line.
    struct LineScratch
    {
        CoveredSpans covered;
        QList<CoveredSpans::Span> parts;
        std::vector<ScanSegment> segments;
        std::vector<int32_t> ends; // the grid indices of the segments' ends, two a segment
    };
    // The segments of the line at y from the targets of work (topmost first) into scratch, in
    // order; true when they are all the first target's, whose ends lie on the grid, and then
    // scratch.ends holds their indices.
    bool makeLineSegments(const QList<TargetImage *> &work, float y, float interval, LineScratch &scratch) const;
    // One line of emitRasterPath into rows, its n segments' ends at grid indices grid (two a
    // segment, in the order of the segments).
    void emitGridLine(RasterOutputLine &line, const ScanSegment *segments, const int32_t *grid, qsizetype n, float f,
                      bool rightToLeft, float overscan);

    float lineShift = 0.0f;
    float startAdjust = 0.0f;
    float dotTrim = 0.0f;
    bool moveOnPreviousLine = false;
    // The lines go into `outputRows` instead of output's lists, which stay empty; output still
    // carries the layer, angle and flags.
    bool writeRows = false;
    PathShape *output = nullptr; // owned until the caller takes it
    std::unique_ptr<RasterRows> outputRows; // with writeRows: the record of the last Scan
    QMap<const Shape *, TargetImage> targets;
    QList<QList<ScanSegment>> lines;
    QList<float> linePositions;
    // While rows are written: the grid indices of the segment ends of the lines whose segments
    // all lie on the grid (gridLeft + j x gridPitch), and where each line's start in it (-1 for
    // the other lines).
    std::vector<int32_t> gridEnds;
    std::vector<int64_t> lineGridStart;
    // While a lone bitmap's lines are made as they are written (rows only): its target.
    TargetImage *streamTarget = nullptr;
    float streamInterval = 0.0f;
    QProgressDialog *progress = nullptr; // not owned
    int32_t progressBase = 0;
    int32_t progressSpan = 1;

private:
    // The grid of the topmost target's columns (left + j x pitch), for the row builder.
    float gridLeft = 0.0f;
    float gridPitch = 0.0f;
};
