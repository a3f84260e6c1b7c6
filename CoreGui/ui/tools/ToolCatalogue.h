#pragma once
// The tool ids the main window selects by, and the tool each one creates. Ids whose tool is
// not built yet create a stand-in that keeps every default and carries the tool's name, so the
// id mapping is whole.

#include <memory>

class EditWindow;
class UITool;

namespace ToolCatalogue {
inline constexpr int kFirstId = 1;
inline constexpr int kLastId = 27;
inline constexpr int kPositionLaserId = 12;
inline constexpr int kViewDragId = 15;
inline constexpr int kNodeEditId = 16;
inline constexpr int kNodeHighlightId = 17;
inline constexpr int kStartPointsId = 18;
inline constexpr int kTwoPointRotateId = 19;
inline constexpr int kWarpId = 20;
inline constexpr int kDeformId = 21;
inline constexpr int kMeasureId = 25;
inline constexpr int kPathTreeId = 27;
inline constexpr int kLineId = 2;
inline constexpr int kFilletId = 13;
inline constexpr int kTextId = 11;

// The class behind `id`, or null for an id outside the catalogue.
const char *className(int id);
// The tool's name, or null for an id outside the catalogue.
const char *toolName(int id);
// A new tool for `id` on `view`, or null for an id outside the catalogue.
std::unique_ptr<UITool> createTool(int id, EditWindow *view);
// Whether `tool` is the stand-in of an id whose tool is not built yet.
bool isPlaceholder(const UITool *tool);
} // namespace ToolCatalogue
