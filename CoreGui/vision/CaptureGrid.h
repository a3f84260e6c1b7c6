#pragma once
// Stitches the captures of a head-mounted camera, taken at a series of laser positions, into
// one image of a bed area. One per capture run, owned by the camera panel; GUI thread only.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QImage>
#include <QSizeF>

class CaptureGrid
{
public:
    // The composite never exceeds this many pixels across and down.
    static constexpr int kMaxCompositeWidth = 12000;
    static constexpr int kMaxCompositeHeight = 8000;

    CaptureGrid();

    void setCameraPixels(float width, float height);
    // Fixes the resolution (halved until the composite fits), tile size, steps, counts and the
    // laser range, and makes the empty composite.
    void setup(const Rect2 &bedArea, float pixelsPerMmAsked);
    // A copy of the capture at the reference resolution's dots per metre.
    static QImage tileImage(const QImage &capture);
    // Fades the capture's overlapping edges and draws it where the laser position puts it.
    void addCapture(const QImage &capture, Point2 laserPosition, bool fadeVertical, bool fadeLeft);

    Point2 cameraOffset;
    QSizeF cameraPixels;
    Point2 cameraScale{1.0f, 1.0f};
    float rampFraction = 0.125f;
    float stepFraction = 0.75f;
    float columns = 0.0f;
    float rows = 0.0f;
    float pixelsPerMm = 0.0f;
    QSizeF tileSize;
    Point2 step;
    Rect2 area;
    Rect2 laserArea;
    QImage image;
};
