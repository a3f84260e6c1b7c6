/*
 * Builds one picture of a bed area from overlapping camera captures. setup reads the camera
 * pixels, scale and offset, so they must be set before it; it leaves the resolution, tile size,
 * laser range and blank image that addCapture works from. A capture is copied, given transparent
 * ramps at its edges and painted over what is already there, so the order of captures shows in the
 * overlaps. Another call to setup discards the picture.
 */
#include "vision/CaptureGrid.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A capture w pixels wide is taken at int(w / 2592 x 5800) dots per metre.
constexpr double kReferenceWidth = 2592.0;
constexpr double kReferenceDotsPerMetre = 5800.0;
constexpr int kMillimetresPerMetre = 1000;
constexpr int kFullAlpha = 255;

// Alpha of the pixel `in` steps in from the faded edge over a ramp of `ramp` pixels, in whole
// numbers as the edge has always been faded.
inline int fadedAlpha(int alpha, int in, int ramp)
{
    // The outermost pixel (in = 0) becomes fully transparent. With alpha 128, in 2 and ramp 4 the
    // factor is 127 and the result 63. The ramp must not be zero.
    return alpha * (kFullAlpha * in / ramp) / kFullAlpha;
}

void fadeColumns(QImage &tile, int ramp, bool fromLeft)
{
    // Pixels are rewritten in place as QRgb, so the tile must already be ARGB32. The bound on w
    // covers a ramp wider than the tile.
    const int w = tile.width();
    for (int y = 0; y < tile.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int j = 0; j < ramp && j < w; ++j) {
            QRgb &p = line[fromLeft ? j : w - 1 - j];
            p = qRgba(qRed(p), qGreen(p), qBlue(p), fadedAlpha(qAlpha(p), j, ramp));
        }
    }
}

void fadeRows(QImage &tile, int ramp, bool fromBottom)
{
    const int h = tile.height();
    for (int i = 0; i < ramp && i < h; ++i) {
        QRgb *line = reinterpret_cast<QRgb *>(tile.scanLine(fromBottom ? h - 1 - i : i));
        for (int x = 0; x < tile.width(); ++x) {
            QRgb &p = line[x];
            p = qRgba(qRed(p), qGreen(p), qBlue(p), fadedAlpha(qAlpha(p), i, ramp));
        }
    }
}

} // namespace

CaptureGrid::CaptureGrid() = default;

void CaptureGrid::setCameraPixels(float width, float height)
{
    cameraPixels = QSizeF(width, height);
}

void CaptureGrid::setup(const Rect2 &bedArea, float pixelsPerMmAsked)
{
    float r = pixelsPerMmAsked;
    // A bed 1000 by 500 mm asked at 20 pixels per mm would be 20000 wide; one halving gives 10000
    // by 5000, which fits.
    while (int(bedArea.width * r) > kMaxCompositeWidth || int(bedArea.height * r) > kMaxCompositeHeight)
        r /= 2;
    pixelsPerMm = r;
    tileSize = QSizeF(cameraPixels.width() / cameraScale.x, cameraPixels.height() / cameraScale.y);

    area = bedArea;
    // The laser range is inset by half a step per side. A tile 100 wide steps by 75, so on a 300
    // wide bed with no offset the laser runs from 37.5 to 262.5, four columns in all.
    const float hx = float(tileSize.width()) * stepFraction / 2;
    const float hy = float(tileSize.height()) * stepFraction / 2;
    float left = bedArea.x + cameraOffset.x + hx;
    float bottom = bedArea.y + cameraOffset.y + hy;
    float right = left + bedArea.width - 2 * hx;
    float top = bottom + bedArea.height - 2 * hy;
    const Point2 workspace = appGlobals.workspace.workspaceSize;
    // Clamping comes last because right and top are derived from the unclamped left and bottom.
    left = std::max(left, 0.0f);
    bottom = std::max(bottom, 0.0f);
    right = std::min(right, workspace.x);
    top = std::min(top, workspace.y);
    laserArea = Rect2::fromCoords(left, bottom, right, top);

    step = Point2(stepFraction * float(tileSize.width()), stepFraction * float(tileSize.height()));
    columns = std::ceil(bedArea.width / step.x);
    rows = std::ceil(bedArea.height / step.y);

    image = QImage(int(bedArea.width * r), int(bedArea.height * r), QImage::Format_ARGB32);
    image.setDotsPerMeterX(int(r * kMillimetresPerMetre));
    image.setDotsPerMeterY(int(r * kMillimetresPerMetre));
    // Places no capture reaches stay transparent.
    image.fill(QColor(255, 255, 255, 0));
}

QImage CaptureGrid::tileImage(const QImage &capture)
{
    QImage tile = capture.copy();
    // A capture 1296 pixels wide gets 2900 dots per metre.
    const int dpm = int(capture.width() / kReferenceWidth * kReferenceDotsPerMetre);
    tile.setDotsPerMeterX(dpm);
    tile.setDotsPerMeterY(dpm);
    return tile;
}

void CaptureGrid::addCapture(const QImage &capture, Point2 laserPosition, bool fadeVertical,
                             bool fadeLeft)
{
    const bool mirrorX = DocumentPrefs::mirrorX();
    const bool mirrorY = DocumentPrefs::mirrorY();
    QImage tile = tileImage(capture);
    if (tile.format() != QImage::Format_ARGB32)
        tile = tile.convertToFormat(QImage::Format_ARGB32);

    const int n = int(float(tile.width()) * rampFraction + 0.5f);
    const int m = int(float(tile.height()) * rampFraction + 0.5f);
    // Mirroring swaps the side that is faded.
    if (n > 0)
        fadeColumns(tile, n, fadeLeft != mirrorX);
    if (fadeVertical && m > 0)
        fadeRows(tile, m, mirrorY);

    const float e = pixelsPerMm;
    const float f = float(tileSize.width());
    const float g = float(tileSize.height());
    const float lx = laserPosition.x;
    const float ly = laserPosition.y;
    // The laser position, less the camera offset, is the tile's centre, hence the half tile. Image
    // rows run downwards while bed y runs upwards, so the unmirrored y is measured from the area's
    // top.
    float y = mirrorY ? (ly - area.y - g / 2 - cameraOffset.y)
                      : (area.height + area.y - ly - g / 2 + cameraOffset.y);
    float x = mirrorX ? (area.width + area.x - lx - f / 2 + cameraOffset.x)
                      : (lx - area.x - f / 2 - cameraOffset.x);
    x *= e;
    y *= e;
    qDebug() << "laser:" << laserPosition << "composite target position:" << Point2(x, y);
    // This turns the mirrored coordinate back into one measured from the image's left edge; the
    // logged position is the one before this step.
    if (mirrorX)
        x = float(image.width()) - x - f * e;
    if (mirrorY)
        y = float(image.height()) - y - g * e;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The target rectangle is the tile's size in bed units times the resolution, so the capture is
    // scaled to fit whatever its pixel count.
    painter.drawImage(QRectF(x, y, f * e, g * e), tile);
}
