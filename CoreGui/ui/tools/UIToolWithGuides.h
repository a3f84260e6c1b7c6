#pragma once
// The base of the tools that line the cursor up with the edges and centres of other shapes
// while Alt is held: it keeps the guide state and draws the guide lines. The view owns the
// tool as it owns any other.

#include "core/geometry/Point2.h"
#include "ui/tools/UITool.h"

#include <cstdint>

class QPainter;
class QTransform;

// Searches the top-level shapes for an edge or centre within reach of the point on either
// axis; writes out only when something aligned (its second index holds the alignment bits of
// UIToolWithGuides::guideAlign plus kGuideMarker).
void findAlignmentGuide(bool excludeSelected, Point2 point, SnapResult &out);

class UIToolWithGuides : public UITool
{
public:
    using UITool::UITool;

    // Alignment bits: the x match in bits 0-1, the y match in bits 2-3.
    enum Align : int32_t {
        AlignMinX = 1,
        AlignCentreX = 2,
        AlignMaxX = 3,
        AlignMinY = 4,
        AlignCentreY = 8,
        AlignMaxY = 12,
        AlignXMask = 3,
        AlignYMask = 12,
    };
    // Set beside the alignment bits in a guide result; readers mask it off.
    static constexpr int32_t kGuideMarker = 0xA0;
    // The guide lines run between these scene coordinates whatever the workspace.
    static constexpr float kGuideLineStart = -10000.0f;
    static constexpr float kGuideLineEnd = 20000.0f;

    // Refreshes the guides for the point and moves it (and current's coordinates) onto them.
    // enable is whether Alt is held; current is what the caller's own snap just filled.
    void updateGuides(bool enable, bool excludeSelected, SnapResult *current, Point2 &point);
    // Called from the tool's draw.
    void drawGuides(QPainter *painter, const QTransform &sceneToView);

    float guideX = 0.0f;
    float guideY = 0.0f;
    int32_t guideAlign = 0;
    bool guidesVisible = false;
    bool showHorizontalGuide = false;
    bool showVerticalGuide = false;
};
