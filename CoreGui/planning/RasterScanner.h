#pragma once
// Turns the closed outlines and bitmaps of one fill or image layer into raster output: one
// new path whose line primitives are the burning stretches of parallel scan lines, in the
// order the head sweeps them. The rasterising stage owns one scanner and reuses it per layer
// and pass; it takes `output` over after each call. GUI thread only.
//
// Scan space is document space rotated about the centre of the inputs' bounds by the scan
// angle, so each scan line has one scan-space y and positions along it are scan-space x.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QImage>
#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class BitmapShape;
class PathShape;
class QTransform;
class QElapsedTimer;
class QProgressDialog;
class RasterOutputLine;
class RasterRowBuilder;
class RasterRows;
class Shape;
class SpatialQuery;

// One intersection of a scan line with an outline edge, or one end of an image run.
struct ScanCrossing
{
    float x = 0.0f;        // scan-space position along the line
    int32_t direction = 0; // the edge's direction; carried along, never used for pairing
    float value = 0.0f;    // power value, 0 to 1
};

// One straight outline segment in scan space, ordered top (smaller y) to bottom.
struct ScanEdge
{
    float xTop = 0.0f;
    float yTop = 0.0f;
    float xBottom = 0.0f;
    float yBottom = 0.0f;
    Shape *shape = nullptr; // not owned
    float value = 0.0f;     // first control-point x of the segment's start vertex
    int32_t direction = 0;  // +1 when the segment runs towards larger scan y
};

class RasterScanner
{
public:
    // The stages of rasterize, in order; a subclass hears each one before it runs.
    enum class Step : int {
        EmptyList = 1,
        PassThroughSnap,
        StoreParameters,
        Bounds,
        ScanTransform,
        LineTable,
        Crossings,
        PreviewEnd,
        DocumentTransform,
        CreateOutput,
        LineOffsetAndRamp,
        Dots,
        NearEqualPairs,
        Sweeps,
        // Of rasterizeSlice: the new output path exists; the sampler is about to run.
        SliceOutput,
        SliceScan,
    };

    RasterScanner();
    RasterScanner(const RasterScanner &) = delete;
    RasterScanner &operator=(const RasterScanner &) = delete;
    virtual ~RasterScanner();

    // Builds the raster of shapes (not owned) into a new `output`; angle in degrees. An empty
    // list leaves `output` as it is. A null `output` afterwards means the layer was not
    // rasterised: out of memory, or a spacing, angle or ramp length that cannot be scanned.
    void rasterize(const QList<Shape *> &shapes, float angle, float interval, float overscan,
                   bool bidirectional, bool floodFill, float joinDistance);
    // Progress shown every 128 lines: base + line × span / lineCount.
    void setProgress(QProgressDialog *dialog, int base, int span);

    // The image bitmap's layer would engrave (one-bit, or grey for the grey modes), one pixel
    // per line interval of the layer's main pass, oriented as the view shows it. Call it on a
    // scanner of its own; image is null when the bitmap gives no image.
    void renderProcessedImage(BitmapShape *bitmap, QImage &image);
    // Where previewOnly calls leave the engraving image; renderProcessedImage takes it out.
    // One for the process, GUI thread only, null while idle.
    static QImage RasterImageCache;

    // One 3D slice of bitmap (not owned) at the current `threshold` into a new `output`: the
    // processed image sampled along scan lines at angle (degrees) and interval, its dark runs
    // as line primitives. A null `output` afterwards means the slice was not built: out of
    // memory, or an angle, interval or image that cannot be scanned.
    void rasterizeSlice(BitmapShape *bitmap, float angle, float interval, bool bidirectional);

    // Writers of the swept lines and of single dots; both append to output.
    void emitScanLines(PathShape *output, float lineOffset, bool bidirectional, bool ramp, float rampLength,
                       SpatialQuery *index);
    void emitDots(PathShape *output, float lineOffset, bool bidirectional);

    // Ramp mode: one burning stretch in travel order, cut into runs of constant power that
    // falls towards the outline edges in index (power x min(d, rampLength) / rampLength).
    // offset is the sweep's scan offset in document space; samples are taken without it so
    // both sweep directions measure the same place.
    void emitRampSegment(PathShape *output, Point2 from, Point2 to, Point2 offset, float power, float rampLength,
                         SpatialQuery *index);

    // Flood fill: the stretches split into regions of at most one group of touching stretches
    // per line, each written as ordinary sweeps into `output`. Takes every stretch out of the
    // table; the table holds the last region afterwards.
    void floodFill(float lineOffset, bool bidirectional, bool ramp, float rampLength, SpatialQuery *index);
    // Galvo snake fill: one walk from stretch to stretch, alternating direction, joining
    // stretches on neighbouring lines by burning along the edge when connect is set. Every
    // complete pair is written and removed from the table, unless the dialog is cancelled.
    void snakeFill(float lineOffset, bool connect);
    // The next line from line in steps of step (+1 or -1) holding more than one crossing; -1
    // when there is none.
    int nextLineWithPairs(int line, int step) const;
    // The line from line + step onwards whose pair centre lies nearest x, counting lineCost per
    // line passed; -1 when no line in that direction holds a pair.
    int nearestLineWithPairs(int line, int step, float x, float lineCost) const;

    // --- Bitmaps, called from the edge collection. ---
    // Where an engraving image lies on the lines: column 0 starts at left along them, row r
    // fills line firstRowLine + r.
    struct TargetPlacement
    {
        float left = 0.0f;
        int32_t firstRowLine = 0;
    };
    // The one-bit modes: the processed image resampled into scan space, dithered, masked by
    // its own alpha, its runs of burned pixels as crossing pairs at the bitmap's power scale.
    void imageToCrossings(BitmapShape *bitmap);
    // Grayscale and Dot Mode: runs of equal grey (or single pixels) at (254 - g) / 254 of the
    // bitmap's power scale.
    void greyImageToCrossings(BitmapShape *bitmap);
    // Ramp mode of a threshold image: the power rises from 0 at the edge of the burned area to
    // full power rampPixels inside it; the rows become crossings as in Grayscale, at place.
    void rampImage(const QImage &image, BitmapShape *bitmap, int rampPixels, TargetPlacement place);

    // Inserts a crossing into line `line`, keeping its list sorted by x (before an equal x).
    // An index outside the table is dropped and logged.
    void addCrossing(float x, int32_t direction, float value, int32_t line);

    // --- The raster output path, shared by every producer of raster output. ---
    // A fresh fill path for shapes (not empty): the first shape's layer, the fill bit, the
    // scan angle in degrees, power scale 1, and the group link when every shape shares one.
    static std::unique_ptr<PathShape> newOutputPath(const QList<Shape *> &shapes, float angleDegrees);
    // Appends a vertex at a document position carrying power in both control-point x fields;
    // sweepStart sets its flag. Returns its index.
    static int32_t appendOutputVertex(PathShape &output, Point2 position, float power, bool sweepStart);
    // A vertex with a single-point primitive on it (lead points, dots).
    static void appendOutputPoint(PathShape &output, Point2 position, float power, bool sweepStart);
    // Two vertices of their own joined by one line primitive.
    static void appendOutputStretch(PathShape &output, Point2 from, Point2 to, float power, bool sweepStart);

    // --- Set by the caller before rasterize. ---
    float lineShift = 0.0f;   // alternates its sign on bidirectional sweeps
    float startAdjust = 0.0f; // applies to both directions
    float dotInset = 0.0f;    // every stretch shortened by this at both ends
    bool moveOnPreviousLine = false;
    bool previewOnly = false;
    bool galvoSnake = false;
    int32_t threshold = 128;
    // The sweeps and dots of rasterize go into `outputRows` instead of output's lists, which stay
    // empty; output still carries the layer, angle and flags. Ramped fills and the galvo snake
    // are written to the lists as always, and leave `outputRows` null, as rasterizeSlice does.
    bool writeRows = false;

    // The result of the last call; the caller takes it and clears the field.
    PathShape *output = nullptr;
    std::unique_ptr<RasterRows> outputRows; // with writeRows: the record of the last call, else null

    // --- Geometry of the current call. ---
    Matrix2x3 toScan;
    Matrix2x3 toDocument;
    Point2 centre;
    bool vertical = false;
    bool horizontal = false;
    float angle = 0.0f; // radians
    float interval = 0.0f;
    float overscan = 0.0f;
    float joinDistance = 0.0f;
    float scanTop = 0.0f;
    float scanBottom = 0.0f;
    float imageRowOffset = 0.0f; // image calls write their lines at lineY - imageRowOffset
    int32_t firstLine = 0;
    int32_t lastLine = 0;
    int32_t lineCount = 0;
    QList<Shape *> shapes; // not owned
    QList<QList<ScanCrossing>> lines; // index 0 = smallest scan y
    QList<float> lineY;
    Rect2 scanBounds;

    QProgressDialog *progressDialog = nullptr; // not owned
    int32_t progressBase = 0;
    int32_t progressSpan = 1;

protected:
    // Called before each step of rasterize; empty here. Tests throw from it to exercise the
    // failure path.
    virtual void enteringStep(Step step);

    // A lone bitmap swept line by line keeps its processed image and turns each row into its
    // line's crossings only when that line is written; `lines` then stays empty. A subclass
    // that reads the image rows in `lines` sets this to have every row stored there first.
    bool keepImageRows = false;

private:
    // Steps 2 to 14; throws on failure, returns false for values that cannot be scanned.
    bool runSteps(const QList<Shape *> &list, float angleDegrees, float spacing, float overscanLength,
                  bool bidirectional, bool regionFill, float join, qint64 &crossingMs,
                  QElapsedTimer &outputTimer);
    void collectCrossings(Shape *shape);
    void collectEdges(Shape *shape, QList<ScanEdge> &edges);
    void removeNearEqualPairs();
    // Scan position s on the line at scan height y, in document space; fixed is toDocument of
    // (0, y), which pins the other axis on axis-parallel scans.
    Point2 toDoc(float s, float y, Point2 fixed) const;
    void reportProgress(int32_t line);
    void clearTables();

    // The sweeps of lines first .. last (inclusive) of the table; lines with no pair are
    // passed over, so any range holding every pair writes what the whole table would.
    void sweepLines(PathShape *output, int32_t first, int32_t last, float lineOffset, bool bidirectional, bool ramp,
                    float rampLength, SpatialQuery *index);
    // One line of sweepLines into rows, its n crossings c on the grid at indices grid.
    void sweepGridLine(RasterOutputLine &line, const ScanCrossing *c, const int32_t *grid, qsizetype n, float y,
                       Point2 fixed, float base, bool reversed);
    // The snake fill's last resort: whatever pairs remain, line by line in index order.
    void writeRemainingPairs(float lineOffset, bool &forward);

    // --- Bitmaps: each image row becomes the crossing list of the line at its centre. ---
    // The grey modes (Grayscale, Dot Mode) take the grey path, every other mode the one-bit one.
    void collectBitmapCrossings(BitmapShape *bitmap);
    // The common start of both image stages: T (world transform, then the scan rotation) and
    // the box of the outline through T.
    Matrix2x3 imageTransform(BitmapShape *bitmap, Rect2 &box);
    // Where a target drawn from box's corner at one pixel per interval lies in scan space. The
    // call's first bitmap moves the lines onto its own row centres through imageRowOffset; any
    // later one takes the lines nearest its row centres.
    TargetPlacement placeTarget(Rect2 box);
    // Source pixels to target pixels: the bitmap's pixel grid, then T, the box moved to (0, 0)
    // and a scale of (sx, sy) target pixels per millimetre.
    static QTransform pixelsToTarget(const BitmapShape &bitmap, const QImage &source, const Matrix2x3 &t,
                                     Rect2 box, double sx, double sy);
    // source drawn through transform on a w x h ARGB32 canvas of transparent white (black when
    // negative); throws std::bad_alloc when the canvas cannot be allocated.
    static QImage drawTarget(const QImage &source, const QTransform &transform, int w, int h, bool negative,
                             bool smooth);
    // Whether a w x h target may be built; logs the refusal when file logging is on.
    static bool targetSizeAllowed(double w, double h);
    // Crossings of the runs of one grey row: equal values (runs) or single pixels (dots);
    // column i starts at left + i x pitch.
    void greyRowCrossings(const uint8_t *row, int width, int line, float pitch, float left, float powerScale,
                          bool dots);
    // The grey rows of an image into their lines, or kept for the sweeps when they stream.
    void greyRowsToLines(const QImage &grey, TargetPlacement place, float pitch, float powerScale, bool dots);
    // How many rows of an image of height rows fit the line table from line firstRowLine on.
    int32_t rowsOnLines(int32_t rows, int32_t firstRowLine) const;
    // Puts a row's crossings into line line, straight when the line is still empty.
    void storeRow(int line, const std::vector<ScanCrossing> &row);

    // The engraving image of a lone bitmap whose rows become crossings as the lines are written.
    struct PendingImageRows
    {
        enum class Kind { None, Bits, GreyRuns, GreyDots };
        Kind kind = Kind::None;
        QImage image; // one-bit for Bits, Grayscale8 otherwise
        int32_t width = 0;
        float pitch = 0.0f;
        float left = 0.0f;
        float power = 0.0f;
        int32_t firstRowLine = 0;    // the line row 0 fills; row r fills line firstRowLine + r
        std::vector<int32_t> counts; // crossings of rows 0 .. counts.size() - 1
    };
    // Keeps the image for the sweeps (when this call streams its rows) and returns true, or
    // returns false and the caller stores the rows itself.
    bool deferImageRows(PendingImageRows::Kind kind, const QImage &image, int rows, TargetPlacement place,
                        float pitch, float power);
    // The pending image row that fills line i, or -1 when none does.
    int32_t pendingRowOf(int32_t i) const;
    // The crossings of row r of the pending image, and with gridIndices the grid index of each
    // (crossing k lies at left + gridIndices[k] x pitch).
    void makeImageRow(int32_t r, std::vector<ScanCrossing> &row, std::vector<int32_t> *gridIndices = nullptr) const;
    // Line i's crossings: its list, or the pending image row made into lineScratch, without the
    // near-equal pairs when dropNearEqualPairs is set (as removeNearEqualPairs leaves a list).
    // With gridIndices, a pending row's crossings also give their grid indices there (null for
    // a line of a list, whose crossings need not lie on the grid).
    const ScanCrossing *lineCrossings(int32_t i, qsizetype &count, bool dropNearEqualPairs,
                                      const int32_t **gridIndices = nullptr);
    // How many crossings line i holds, pending ones included.
    qsizetype lineCrossingCount(int32_t i) const;
    // Ramp mode: the index of the outline edges that count (all of them with rampOuter; else
    // those of outlines inside another).
    void prepareRamp();

    // The segments of each cell of rampIndex, copied out of their paths with their bounds, so
    // the samples of a large fill read flat arrays instead of hash sets and paths.
    struct RampSegment
    {
        Point2 a;
        Point2 b;
        float minX, minY, maxX, maxY;
    };
    void cacheRampSegments();
    float nearestRampEdge(Point2 q, float limit, float radius, const SpatialQuery &index) const;

    // The crossings of the image row being built, reused from row to row.
    std::vector<ScanCrossing> rowScratch;
    // Whether this call streams a lone bitmap's rows, the image when it does, and the line
    // being written from it.
    bool streamImageRows = false;
    // Whether a bitmap of this call has set imageRowOffset yet.
    bool imageRowsPlaced = false;
    PendingImageRows pendingRows;
    std::vector<ScanCrossing> lineScratch;
    std::vector<int32_t> lineScratchIndices; // the grid indices of lineScratch's crossings
    // The grid the image rows' crossings lie on (left + j x pitch), for the row builder; a
    // pitch of 0 when no image was placed.
    struct CrossingGrid
    {
        float left = 0.0f;
        float pitch = 0.0f;
    };
    CrossingGrid crossingGrid;
    std::unique_ptr<RasterRowBuilder> rowBuilder; // while the sweeps write rows

    std::unique_ptr<SpatialQuery> rampIndex;
    QList<Shape *> rampPaths; // owned temporaries of ramp mode
    std::vector<int32_t> rampCellStart; // per cell of rampIndex, then one past the last
    std::vector<RampSegment> rampSegments;
};

// The distance (rounded, pixels) from (x, y) to the nearest off (white) pixel of a one-bit
// image, searched in square rings out to limit; limit when none lies nearer. A limit of 1
// or less comes back as it is.
int distanceToOffPixel(const QImage &image, int x, int y, int limit);
