/*
 * Turns a tool id into its names and into a new tool object. Every lookup by id passes through
 * entryFor, which answers null outside kFirstId to kLastId. createTool then compares the id with
 * the known tools, leaves the drag-a-box shapes to createShapeTool and ends with a placeholder, so
 * an id within the range yields an object. Names come from the table and classes from the
 * comparisons; nothing ties the two together, so a row and its id have to be changed together.
 */
#include "ui/tools/ToolCatalogue.h"

#include "ui/tools/BarCodeTool.h"
#include "ui/tools/BasicShapeKinds.h"
#include "ui/tools/DeformTool.h"
#include "ui/tools/FilletTool.h"
#include "ui/tools/LineTool.h"
#include "ui/tools/MeasureTool.h"
#include "ui/tools/NodeEditTool.h"
#include "ui/tools/NodeHighlightTool.h"
#include "ui/tools/PathTreeTool.h"
#include "ui/tools/PositionLaserTool.h"
#include "ui/tools/SelectTool.h"
#include "ui/tools/StartPointsTool.h"
#include "ui/tools/TextTool.h"
#include "ui/tools/TwoPointRotateTool.h"
#include "ui/tools/UITool.h"
#include "ui/tools/ViewDragTool.h"
#include "ui/tools/WarpTool.h"
#include "ui/tools/ScissorTool.h"
#include "ui/tools/AddTabsTool.h"
#include "ui/tools/SlotResizerTool.h"

#include <array>

namespace {

// Both strings are literals and last for the whole run, so pointers to them can be handed out
// freely. className is only a label; createTool does not read it.
struct Entry
{
    const char *className;
    const char *name;
};

// Indexed by id - kFirstId.
constexpr std::array<Entry, ToolCatalogue::kLastId - ToolCatalogue::kFirstId + 1> kEntries{{
    {"SelectionTool", "Selection"},
    {"LineTool", "Line"},
    {"RectTool", "Rectangle"},
    {"EllipseTool", "Ellipse"},
    {"PolygonTool", "Polygon"}, // 3 sides
    {"PolygonTool", "Polygon"}, // 5 sides
    {"PolygonTool", "Polygon"}, // 6 sides
    {"PolygonTool", "Polygon"}, // 8 sides
    {"StarTool", "Star"},
    {"DualStarTool", "Dual-Star"},
    {"TextTool", "Text"},
    {"PositionLaserTool", "PositionLaser"},
    {"FilletTool", "Fillet"},
    {"BarCodeTool", "BarCode"},
    {"ViewDragTool", "ViewDrag"},
    {"NodeEditTool", "NodeEdit"},
    {"NodeHighlightTool", "NodeHighlight"},
    {"StartPointsTool", "StartPoints"},
    {"TwoPointRotateTool", "Two Point Rotate"},
    {"WarpTool", "Warp"},
    {"DeformTool", "Deform"},
    {"ShapeMakerTool", "ShapeMaker"},
    {"ScissorTool", "Scissor"},
    {"AddTabsTool", "AddTabs"},
    {"MeasureTool", "Measure"},
    {"SlotResizerTool", "SlotResizer"},
    {"PathTreeTool", "PathTree"},
}};

const Entry *entryFor(int id)
{
    // Tested before the cast below, which would turn a negative difference into a huge index.
    if (id < ToolCatalogue::kFirstId || id > ToolCatalogue::kLastId)
        return nullptr;
    // The rows follow the ids without gaps: the text tool, id 11, is the eleventh row.
    return &kEntries[static_cast<size_t>(id - ToolCatalogue::kFirstId)];
}

// Answers every default and does nothing on input, under the catalogue name of its id.
class PlaceholderTool : public UITool
{
public:
    // Keeps the pointer and not a copy, so the name must outlive the tool; createTool passes one
    // from the table.
    PlaceholderTool(EditWindow *view, const char *toolName) : UITool(view), toolName(toolName) {}

    // Input is dropped without a trace, so a placeholder can be the active tool without changing
    // the document.
    void mousePress(Point2 p) override { (void)p; }
    void refresh() override {}
    void mouseMove(Point2 p) override { (void)p; }
    void mouseRelease(Point2 p) override { (void)p; }
    void draw(QPainter *painter, const QTransform &sceneToView) override
    {
        (void)painter;
        (void)sceneToView;
    }
    const char *name() const override { return toolName; }

private:
    const char *toolName;
};

// These must match the row positions in the table. If a row moves without its id, the tool created
// and the name reported for it no longer agree.
constexpr int kRectId = 3;
constexpr int kEllipseId = 4;
constexpr int kStarId = 9;
constexpr int kDualStarId = 10;

// The drag-a-box tools: the basic shapes and the bar code.
std::unique_ptr<UITool> createShapeTool(int id, EditWindow *view)
{
    // Zero means that the id is no polygon. Several ids share the one class and differ only in the
    // sides set here; going by the table, id 6 gives 5 sides.
    if (const int sides = PolygonTool::sidesForToolId(id)) {
        auto polygon = std::make_unique<PolygonTool>(view);
        polygon->sides = sides;
        return polygon;
    }
    switch (id) {
    case kRectId: return std::make_unique<RectTool>(view);
    case kEllipseId: return std::make_unique<EllipseTool>(view);
    case kStarId: return std::make_unique<StarTool>(view);
    case kDualStarId: return std::make_unique<DualStarTool>(view);
    case BarCodeTool::kToolId: return std::make_unique<BarCodeTool>(view);
    // Null means only that the id is not one of these shapes; createTool then goes on with its
    // remaining tests.
    default: return nullptr;
    }
}

} // namespace

// Null for an id outside the table, so the result must be checked before it is used as a string.
const char *ToolCatalogue::className(int id)
{
    const Entry *e = entryFor(id);
    return e ? e->className : nullptr;
}

// Does not identify a tool by itself, since the four polygon ids share one name.
const char *ToolCatalogue::toolName(int id)
{
    const Entry *e = entryFor(id);
    return e ? e->name : nullptr;
}

// The caller owns the new tool, and each call makes another one. The view pointer is passed on to
// the tool's constructor.
std::unique_ptr<UITool> ToolCatalogue::createTool(int id, EditWindow *view)
{
    const Entry *e = entryFor(id);
    // The only way to a null result. It also guarantees that e can be read for the placeholder at
    // the end.
    if (!e)
        return nullptr;
    if (id == kViewDragId)
        return std::make_unique<ViewDragTool>(view);
    if (id == SelectionTool::kToolId)
        return std::make_unique<SelectionTool>(view);
    if (id == kNodeEditId)
        return std::make_unique<NodeEditTool>(view);
    if (id == kNodeHighlightId)
        return std::make_unique<NodeHighlightTool>(view);
    if (id == kPositionLaserId)
        return std::make_unique<PositionLaserTool>(view);
    if (id == kTwoPointRotateId)
        return std::make_unique<TwoPointRotateTool>(view);
    if (id == kMeasureId)
        return std::make_unique<MeasureTool>(view);
    if (id == kPathTreeId)
        return std::make_unique<PathTreeTool>(view);
    if (id == kStartPointsId)
        return std::make_unique<StartPointsTool>(view);
    if (id == kWarpId)
        return std::make_unique<WarpTool>(view);
    if (id == kDeformId)
        return std::make_unique<DeformTool>(view);
    if (id == ScissorTool::kToolId)
        return std::make_unique<ScissorTool>(view);
    if (id == AddTabsTool::kToolId)
        return std::make_unique<AddTabsTool>(view);
    if (id == SlotResizerTool::kToolId)
        return std::make_unique<SlotResizerTool>(view);
    if (std::unique_ptr<UITool> shapeTool = createShapeTool(id, view))
        return shapeTool;
    if (id == TextTool::kToolId)
        return std::make_unique<TextTool>(view);
    if (id == kLineId)
        return std::make_unique<LineTool>(view);
    if (id == kFilletId)
        return std::make_unique<FilletTool>(view);
    // An id that has a row but matched nothing above still gets a usable object under its table
    // name, so callers need no special case for it.
    return std::make_unique<PlaceholderTool>(view, e->name);
}

// PlaceholderTool is local to this source, so other code can only ask through here. A null tool
// gives false, as dynamic_cast passes null through.
bool ToolCatalogue::isPlaceholder(const UITool *tool)
{
    return dynamic_cast<const PlaceholderTool *>(tool) != nullptr;
}
