#pragma once
// Output bounds of shapes drawn as a box centred on their origin (bar codes, bitmaps).

struct Matrix2x3;
struct Rect2;

// Grows bounds by the four corners of the box ±halfWidth × ±halfHeight mapped through
// transform, then extra when given; the first point found starts bounds (started is set).
void uniteCenteredBoxBounds(const Matrix2x3 &transform, const Matrix2x3 *extra, float halfWidth,
                            float halfHeight, Rect2 &bounds, bool &started);
