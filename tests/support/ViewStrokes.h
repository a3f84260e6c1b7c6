#pragma once
// Comparing a screenshot of the design view with a reference picture of the same shapes by
// their strokes: each picture's stroke mask (inked pixels that touch the background), and the
// stroke pixels of one with none of the other within 1.5 px. The view's own furniture is kept
// out of the comparison: the ruler bands along the edges and discs around given points (the
// origin and job-origin markers, tab markers); the workspace frame is drawn into the reference.

#include "core/geometry/Point2.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace testsupport {

// How far below white a channel must go for the pixel to count as drawn.
inline constexpr int kInkStep = 48;
// The ruler labels' 64 px boxes start 4 px in from each edge.
inline constexpr int kRulerBand = 70;

// A disc of the view kept out of the comparison.
struct ViewExclusion
{
    QPointF centre;
    double radius = 0.0;
};

inline QImage strokeMask(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto inked = [&rgb](int x, int y) {
        const QRgb p = rgb.pixel(x, y);
        return 255 - std::min({qRed(p), qGreen(p), qBlue(p)}) > kInkStep;
    };
    QImage mask(rgb.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = 1; y + 1 < rgb.height(); ++y) {
        for (int x = 1; x + 1 < rgb.width(); ++x) {
            if (inked(x, y) && (!inked(x - 1, y) || !inked(x + 1, y) || !inked(x, y - 1) || !inked(x, y + 1)))
                mask.setPixel(x, y, 255);
        }
    }
    return mask;
}

// Mask pixels of `a` with no mask pixel of `b` in their 3 x 3 neighbourhood, inside the view
// less `border` pixels at each edge and outside the exclusions. `misses`, when given, gets the
// unmatched pixels marked in white.
inline int unmatchedStrokes(const QImage &a, const QImage &b, const QList<ViewExclusion> &excluded,
                            int border = 1, QImage *misses = nullptr)
{
    int unmatched = 0;
    const int from = std::max(1, border);
    for (int y = from; y + from < a.height(); ++y) {
        for (int x = from; x + from < a.width(); ++x) {
            if (qGray(a.pixel(x, y)) == 0)
                continue;
            const bool skip = std::any_of(excluded.cbegin(), excluded.cend(), [&](const ViewExclusion &e) {
                return std::hypot(x - e.centre.x(), y - e.centre.y()) < e.radius;
            });
            if (skip)
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = qGray(b.pixel(x + dx, y + dy)) != 0;
            }
            if (!found) {
                ++unmatched;
                if (misses)
                    misses->setPixel(x, y, 255);
            }
        }
    }
    return unmatched;
}

inline int countMarked(const QImage &mask)
{
    int n = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            n += qGray(mask.pixel(x, y)) != 0 ? 1 : 0;
    }
    return n;
}

// The workspace frame as the view draws it: black, one device pixel, whole millimetres.
inline void drawWorkspaceFrame(QImage &reference, const QTransform &sceneToView, Point2 workspace)
{
    QPainter painter(&reference);
    painter.setTransform(sceneToView);
    QPen pen(Qt::black);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.drawRect(QRectF(0.0, 0.0, std::trunc(workspace.x), std::trunc(workspace.y)));
}

} // namespace testsupport
