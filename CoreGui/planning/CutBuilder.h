#pragma once
// The cut plan: the flattened output paths in cut order with the job-local layer settings
// they point to, and the bookkeeping the build stages share. It owns every shape of its shape
// lists and variants, every job-local setting, scratch object and layer group; never a
// document shape or a document setting. A caller keeps an output shape by setting its entry
// in `output` to null. A local value of its caller, used on the GUI thread only.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "planning/CutOrderGraph.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CutSetting;
class GroupShape;
class ImageScanner;
class PathShape;
class PathTree;
class Protocol;
class QProgressDialog;
class RasterScanner;
class Shape;
struct Matrix2x3;
struct LayerGroup;
struct RepeatVariants;

class CutBuilder
{
public:
    // options bits.
    enum : uint32_t {
        OptimizeCuts = 0x1,     // document ordering criteria and optimisation switches
        InnerToOuter = 0x2,     // the last Line sub-layer of a layer nests inner before outer
        SameLayerNesting = 0x4, // containers only within the same layer; set by the build itself
        RemoveOverlaps = 0x80,
        PreviewJob = 0x400,     // image rasters leave out the device's scan offset
    };

    // Each pass owns this many units of the build's progress dialog.
    static constexpr int kPassProgressSpan = 5000;

    CutBuilder();
    virtual ~CutBuilder();

    CutBuilder(const CutBuilder &) = delete;
    CutBuilder &operator=(const CutBuilder &) = delete;

    void setOption(uint32_t bit, bool on);
    bool hasOption(uint32_t bit) const { return (options & bit) != 0; }

    // Back to the empty plan; the options, flags, order graph and the job placement fields
    // stay as they are.
    void clear();
    // The union of the bounds of the output shapes, (0, 0, 0, 0) when there are none.
    Rect2 outputBounds() const;
    // Appends to out (the caller owns them) the parts of the output in from <= c < to along X
    // (alongX non-zero) or Y; the output itself is not changed.
    void sliceOutput(float from, float to, int alongX, QList<Shape *> &out) const;
    void deleteScratch();
    // Deletes the layer groups of the pass (not their shapes).
    void resetPassData();
    // The shape joins the variants kept for key; a new record takes this setting.
    void addRepeatVariant(Shape *key, CutSetting *setting, Shape *shape);
    // Renumbers the job-local priorities to consecutive ranks from 0, keeping their order.
    void rankLayerPriorities();
    // Turns a document shape (groups entered, arrays expanded) into plan paths and images in
    // job coordinates through outputTransform; the document shape itself is left as it is.
    void flattenShape(Shape *shape, const Matrix2x3 &outputTransform);
    // Takes over shape (a new path or bitmap): it enters output on its layer's job-local
    // setting, or is deleted. source is the document shape it came from.
    void addFlattenedPath(Shape *shape, Shape *source);

    // Plans shapes (document shapes, taken as they are; only their tab state changes) for
    // protocol, which must not be null, with the head at startPoint when the job starts. The
    // caller sets `options` and `fastPauseInterval` first and reads `cancelled` afterwards: a
    // cancelled plan is only fit for `clear` or destruction. GUI thread; shows a modal dialog.
    void buildCuts(QList<Shape *> shapes, Point2 startPoint, Protocol *protocol,
                   const Matrix2x3 &outputTransform);

    // The stages the build drives, in the order it calls them.
    bool checkDuplicatesAndOpenShapes();
    void trimImageSubLayers(Protocol *protocol);
    void expandSubLayers(PathTree &tree);
    void adaptToDevice(Protocol *protocol);
    // Fills floodFillGroups with the group shapes it makes out of fill paths.
    void groupFills(PathTree &tree, QList<GroupShape *> &floodFillGroups);
    // Reports progress from progressBase + 1000 to progressBase + 3000.
    void rasterizeLayers(Protocol *protocol, const QList<GroupShape *> &groups, PathTree &tree,
                         QProgressDialog *dialog, int progressBase);
    void reducePassCounts();
    bool checkLayers(Protocol *protocol, QProgressDialog *dialog);
    // May set `cancelled`.
    void finishOutput(Protocol *protocol, QProgressDialog *dialog, int passCount);

    // Deletes a plan shape that a stage drops, and forgets where it came from: a later shape
    // at the same address must not inherit its document source.
    void discardShape(Shape *shape);

protected:
    // The build's modal progress dialog over [0, maximum]; the main window's build gives it
    // its parent, tests watch it.
    virtual std::unique_ptr<QProgressDialog> createProgressDialog(int maximum);

private:
    // A placeholder node per layer group's setting and a shape node per shape (a group's
    // children), each sub-layer waiting for the one before it; appends the shapes to output.
    void fillOrderGraph();
    // Moves the layer groups' shapes that no owned list holds into output.
    void keepLayerGroupShapes();

    // --- Pre-flight checks. ---
    // Selects the document shapes among shapes (the plan's scratch objects left out) as one
    // undo step named stepName, taking those in groups out of them first.
    void selectProblemShapes(const QList<Shape *> &shapes, const QString &stepName);

public:

    uint32_t options = 0;
    bool cancelled = false;    // the last build gave no usable plan
    bool problemShown = false; // the user chose "Show me" in a pre-flight dialog
    float fastPauseInterval = 0.0f; // seconds, 0 = off
    // Raster outputs held as compact rows (PathShape::rasterRows) rather than vertex and
    // primitive lists; off plans them into the lists, which read the same.
    bool rasterRows = true;
    CutOrderGraph orderGraph;
    std::map<CutSetting *, std::unique_ptr<LayerGroup>> layerGroups; // of the current pass
    QList<LayerGroup *> layerGroupList;                               // the same, in creation order
    std::map<Shape *, std::unique_ptr<RepeatVariants>> repeatVariants;
    QList<Shape *> passShapes;    // owned; entries taken out (null) pass by pass
    QList<Shape *> plannedShapes; // owned
    QList<Shape *> output;        // owned; PathShape or BitmapShape with a job-local setting
    QList<CutSetting *> jobSettings; // owned
    QMap<int, QMap<int, CutSetting *>> jobSettingIndex; // priority -> sub-layer -> job setting
    QMap<CutSetting *, bool> layerHasTabs; // effective document setting -> some shape has tabs
    QSet<CutSetting *> usedSettings;       // effective document settings drawn on
    QMap<Shape *, Shape *> sourceOf;       // output shape -> document shape, or null
    QStringList warnings;
    std::vector<std::unique_ptr<Shape>> scratch; // array copies and bitmap outlines of a build
    Point2 currentPoint;
    Point2 lastDirection;
    Point2 jobOrigin;
    Rect2 jobBounds;
    float zStart = 0.0f; // mm
    int32_t startFrom = -1; // the JobSetup start-from mode the job is for; -1 unknown

    // --- Sub-layer settings across passes. ---
    // Applies the device rules to the job-local settings expandSubLayers made since the last
    // adaptation; the build calls it on every pass after the first, which adaptToDevice covers.
    void adaptNewSettingsToDevice(Protocol *protocol);
    // The sub-layers a job-local setting kept when the device adaptation dropped its disabled
    // ones, so that a later pass expands them under their first-pass indices.
    struct KeptSubLayers
    {
        QList<int32_t> index; // for each sub-layer left, its index before
        int32_t count = 0;    // how many there were before
    };
    QMap<CutSetting *, KeptSubLayers> keptSubLayers;
    QList<CutSetting *> settingsToAdapt; // made by expandSubLayers, not yet adapted

    // --- Rasterising. ---
    // The raster output of bitmaps (merged in one image scan) on setting's layer, or null;
    // adds their number to done and the output to doneSet. The bitmaps' graph nodes go to
    // the output (or away without one), as do their tree entries; the caller frees them.
    PathShape *scanImages(const QList<Shape *> &bitmaps, CutSetting *setting, float overscan,
                          QProgressDialog *dialog, int progressBase, int total, int step, int &done,
                          QSet<Shape *> &doneSet, Protocol *protocol, PathTree &tree);

protected:
    // The scanner one rasterising call reuses for all its rasters; tests hand in one that fails.
    virtual std::unique_ptr<RasterScanner> createRasterScanner();
    // One merged image scan; tests replace it to make the scan fail.
    virtual void runImageScan(ImageScanner &scanner, const QList<Shape *> &bitmaps, float angle,
                              bool mirrorY, float interval, float overscan, bool bidirectional);
};
