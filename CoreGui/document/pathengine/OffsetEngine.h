#pragma once
// Grows or shrinks closed outlines by a distance and, in repeat mode, makes the concentric
// rings of an offset fill, through the Clipper offsetter in integer units. Input shapes are
// not owned; the flattened copies and the nesting tree are; `result` is handed to the caller.

#include <QList>

#include <cstddef>
#include <cstdint>
#include <memory>

class CutSetting;
class GroupShape;
class PathShape;
class PathTree;
class QProgressDialog;
class Shape;

class OffsetEngine
{
public:
    enum CornerStyle : int32_t {
        RoundCorners = 0,
        SquareCorners = 1,
        MiterCorners = 2,
    };

    // Document units to offsetter units.
    static constexpr double kScale = 2048.0;
    // Inputs of at least this many points offset their separate groups on several threads.
    static constexpr size_t kParallelFromPoints = 4096;

    OffsetEngine();
    OffsetEngine(const OffsetEngine &) = delete;
    OffsetEngine &operator=(const OffsetEngine &) = delete;
    ~OffsetEngine();

    // Leaves the answer in `result`: a group for two or more paths, one path, or null.
    // fast: coarse flattening, no arc fitting (live previews); arcFit 1 fits arcs into the
    // resulting polylines.
    void compute(bool fast, uint8_t arcFit);
    // Drops the cached flattening and tree; call it after changing `shapes`.
    void clear();
    // Signed document-space area of a shape's outline, summed over a group's children.
    static float totalArea(Shape *shape);

    // --- Set by the caller. ---
    float distance = 0.0f; // negative shrinks closed outlines
    int32_t cornerStyle = RoundCorners;
    QList<Shape *> shapes; // not owned
    bool repeat = false;   // offset fill: rings at growing multiples of distance
    QProgressDialog *progressDialog = nullptr;
    int32_t progressStart = 0;
    int32_t progressEnd = 0;
    bool noNesting = false;   // no orientation by depth, no nesting dialog
    bool outerOnly = false;   // offset only outlines that lie inside no other
    bool reverseOrder = false; // repeat mode: outermost ring first
    double scale = kScale;
    double arcTolerance = 0.0; // offsetter units; 0 chooses from the distance
    size_t parallelFromPoints = kParallelFromPoints;

    // --- Working state. ---
    float flattenTolerance = -1.0f; // of the cached flattening; -1 forces a new one
    QList<Shape *> flatPaths;       // owned flattened copies of the input
    Shape *result = nullptr;        // the caller takes it and sets this to null
    bool fastMode = false;
    uint8_t arcFitMode = 0;
    int32_t openEndType = 0;
    int32_t joinType = 0;
    int32_t lastJoinType = -1;
    bool lastOuterOnly = false;
    QList<int32_t> layerCounts;        // per layer index: input outlines on it
    float referenceArea = 0.01f;       // net oriented input area, for progress
    QList<CutSetting *> layerSettings; // per layer index: the setting seen there
    std::unique_ptr<PathTree> tree;

private:
    void prepare();
    void addPath(Shape *shape);
    void orderRings(GroupShape *group);
    CutSetting *majorityCutSetting() const;

    struct OffsetterInput;
    std::unique_ptr<OffsetterInput> input; // the runs handed to the offsetter, in order
};
