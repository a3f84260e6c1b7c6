#pragma once
// The geometry of an aligned camera: moving its homography, and where its image lies on the bed.
// Free functions on values; any thread.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QSize>

#include <opencv2/core.hpp>

#include <vector>

using BedPolygon = std::vector<Point2>;

// A copy of `homography` followed by a translation by (dx, dy).
cv::Mat translatePerspective(const cv::Mat &homography, float dx, float dy);

// The image corners (0, 0), (w, 0), (w, h), (0, h) mapped through the homography.
BedPolygon imageCornersOnBed(const cv::Mat &homography, QSize imageSize);

// Bounding box of the image's footprint clipped to the bed; the whole bed when the footprint is
// not a convex quadrilateral, (0, 0, 0, 0) when it misses the bed.
Rect2 cameraFootprint(const cv::Mat &homography, QSize imageSize, const Rect2 &bed);

// One Sutherland-Hodgman pass against the line x = `x` (or y = `y`); keepBelow keeps the points
// at most on the line, otherwise those strictly beyond it.
BedPolygon clipPolygonX(const BedPolygon &polygon, float x, bool keepBelow);
BedPolygon clipPolygonY(const BedPolygon &polygon, float y, bool keepBelow);
