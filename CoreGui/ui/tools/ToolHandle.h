#pragma once
// One handle the selection tool shows around the selection: where it stands (scene mm), what
// dragging it does, and which side or corner of the selection box it belongs to.

#include <cstdint>

enum HandleKind : int32_t {
    HandleCornerMarker = 0,
    HandleMove = 2,
    HandleScale = 3,
    HandleRotate = 4,
    HandleShear = 5,
    HandleTextBend = 6,
    HandleCornerRadius = 7,
    HandlePolygonSides = 8,
    HandleModelScale = 9,
    HandleModelRotate = 10,
};

// Position bits of the scale, shear and model handles, in scene terms.
namespace HandleSide {
enum : int32_t {
    MaxX = 1,
    MinX = 2,
    MinY = 4,
    MaxY = 8,
    XBits = MaxX | MinX,
    YBits = MinY | MaxY,
};
}

struct ToolHandle
{
    float x = 0.0f;
    float y = 0.0f;
    int32_t kind = HandleCornerMarker;
    int32_t position = 0;
};
