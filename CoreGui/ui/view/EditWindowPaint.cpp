// The design view's paint cycle: everything is drawn into the back buffer in a fixed order
// (furniture under the shapes, markers and the tool over them) and the buffer is copied onto
// the widget in one step.
#include "ui/view/EditWindow.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/PrintAndCutAlignment.h"
#include "document/image/PictureDrawing.h"
#include "document/shapes/BitmapShape.h"
#include "laser/Protocol.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UITool.h"
#include "ui/view/PaintStats.h"
#include "ui/view/ViewHost.h"

#include <QLineF>
#include <QLocale>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Each paint first refreshes the view transform and its inverse, because the later steps convert
// between scene millimetres and widget pixels through them. The grid and workspace frame are drawn
// in scene units under that transform; rulers and markers compute their own pixel positions, so
// they keep their size at any zoom. Every step shares one painter, so a helper that changes its
// transform or opacity has to put it back. Printing borrows the same view fields, so painting
// stands aside while a page is rendered.
constexpr int kLightBackground = 248;
constexpr int kDarkBackground = 72;
// Lower bound for the spacing in millimetres; it keeps the divisions by the grid step and the
// ruler's doubling away from zero.
constexpr float kMinGridSpacing = 0.05f;
// On-screen width of one grid cell at which the subdivisions start to appear; they reach full
// strength 120 pixels later, at 180.
constexpr float kFineGridFromPx = 60.0f;
constexpr float kFineGridFadePx = 120.0f;
constexpr float kCrossOverhang = 0.1f;
constexpr int kInchKinds = 2; // display-unit kinds from this one on are inches
constexpr qreal kCursorSpan = 5000.0;
constexpr qreal kRulerBox = 64.0;
constexpr int kAbsoluteCoords = 2;

bool galvoProtocol()
{
    // With no protocol set the answer is false, so the origin square, laser marker and job origin
    // are still drawn.
    return appGlobals.protocol && appGlobals.protocol->IsGalvo();
}

bool inchUnits()
{
    return appGlobals.displayUnits.kind >= kInchKinds;
}

// The pen every piece of furniture uses: one device pixel wide at any zoom.
QPen cosmeticPen(const QColor &colour)
{
    QPen pen(colour);
    // Width 0 is Qt's cosmetic pen. The grid is drawn under the view transform, where an ordinary
    // width of 1 would grow with the zoom.
    pen.setWidth(0);
    return pen;
}

// A ruler shows far fewer numbers than this on any screen; the bound keeps a view of an absurd
// size (a device of 1e300 mm) from counting marks without end.
constexpr long long kMaxRulerMarks = 10000;
constexpr long long kMaxGridLines = 100000;

// Lines at every multiple of step from `from` up to `to` (inclusive), counted rather than
// summed so that a long run does not drift.
template <typename MakeLine>
void appendLines(std::vector<QLineF> &lines, float from, float to, float step, MakeLine make)
{
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(step > 0.0f) || from > to)
        return;
    // More lines than this would fill no screen, only memory: a grid that dense is not drawn.
    const double spans = std::floor((double(to) - double(from)) / double(step));
    // Also negated to catch NaN, and tested before the cast, since converting an out-of-range
    // double to an integer is undefined.
    if (!(spans <= double(kMaxGridLines)))
        return;
    const auto count = static_cast<long long>(spans);
    // Both ends count: from 20 to 47 by 10 gives floor(2.7) = 2 spans and three lines, at 20, 30
    // and 40.
    for (long long i = 0; i <= count; ++i)
        lines.push_back(make(from + static_cast<float>(i) * step));
}

} // namespace

void EditWindow::paintEvent(QPaintEvent *)
{
    lastPenPaletteIndex = -1;
    // printDesign has put the page's transform, tolerance and visible rectangle into the view's
    // fields. Painting now would overwrite them in the middle of the page, so the widget keeps its
    // old content until ViewStateKeeper clears the flag.
    if (printing)
        return;
    // A new QImage holds uninitialised pixels; the fill below clears those as well as the previous
    // frame.
    if (backBuffer.isNull() || backBuffer.size() != size())
        backBuffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    AppPrefs *prefs = appGlobals.prefs;
    const bool dark = prefs && prefs->DarkBackground;
    backgroundGrey = dark ? kDarkBackground : kLightBackground;
    backBuffer.fill(QColor(backgroundGrey, backgroundGrey, backgroundGrey));

    {
        // The enclosing block ends this painter before the buffer is copied to the widget.
        QPainter painter(&backBuffer);
        // Must come before anything that reads viewTransform or inverseTransform, starting with
        // the visible rectangle below.
        updateTransform();
        paintPointCount = 0;
        paintShapeCount = 0;
        const double tolerance = DocumentPrefs::displayTolerance();
        flattenToleranceSq = static_cast<float>(tolerance * tolerance);
        const QPointF a = inverseTransform.map(QPointF(0.0, 0.0));
        const QPointF b = inverseTransform.map(QPointF(width(), height()));
        visibleSceneRect = Rect2(Point2::fromQPointF(a), Point2::fromQPointF(b));
        viewRectF = Rect2(0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height()));

        // Scene millimetres: the grid and the workspace frame.
        painter.setTransform(viewTransform);
        drawGrid(&painter);
        const Point2 workspace = appGlobals.workspace.workspaceSize;
        painter.setPen(cosmeticPen(Qt::black));
        painter.setBrush(Qt::NoBrush);
        // Fractions of a millimetre are dropped: a width of 300.8 is framed at 300.
        painter.drawRect(QRectF(0.0, 0.0, std::trunc(workspace.x), std::trunc(workspace.y)));

        // View pixels from here on.
        painter.resetTransform();
        drawOriginMarker(&painter);
        // Switched on only now, so the grid, frame and origin marker are drawn without smoothing.
        if (prefs && prefs->Antialiasing)
            painter.setRenderHint(QPainter::Antialiasing, true);
        if (overlay) {
            // Chains the overlay's own placement with the view; drawOverlayImage reads the result
            // from itemTransform, so this has to be set first.
            itemTransform = Matrix2x3::combinedWith(overlay->transform, viewTransform);
            drawOverlayImage(&painter);
        }
        drawRulerNumbers(&painter);
        drawPrintAndCutTargets(&painter);
        if (appGlobals.document)
            paintShapes(&painter);

        // The crosshair and markers below use widget pixels, whatever transform the shape painting
        // left behind.
        painter.resetTransform();
        if (cursorPosValid && prefs && prefs->ShowFullSpanCursor) {
            const QPointF c = mapToView(cursorScenePos);
            QPen pen = cosmeticPen(QColor(128, 128, 128));
            pen.setDashPattern({3.0, 3.0});
            painter.setPen(pen);
            painter.drawLine(QPointF(0.0, c.y()), QPointF(kCursorSpan, c.y()));
            painter.drawLine(QPointF(c.x(), 0.0), QPointF(c.x(), kCursorSpan));
        }
        drawLaserMarker(&painter);
        drawJobOriginMarker(&painter);
        if (tool) {
            // Handed over before draw so that the tool works with this frame's visible area.
            tool->visibleSceneRect = visibleSceneRect;
            tool->draw(&painter, viewTransform);
        }
        if (debugDrawing) {
            painter.resetTransform();
            painter.setPen(Qt::black);
            painter.drawText(QPointF(20.0, 20.0), QStringLiteral("Points: %1").arg(paintPointCount));
            painter.drawText(QPointF(20.0, 40.0), QStringLiteral("Shapes: %1").arg(paintShapeCount));
        }
    }
    QPainter screen(this);
    screen.drawImage(0, 0, backBuffer);
}

void EditWindow::drawGrid(QPainter *painter)
{
    const AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return;
    gridLinesDrawn = 0;
    AppPrefs &p = *appGlobals.prefs;
    const int shade = p.gridShade();
    const bool cross = p.ShowCenterCross;
    // A shade of 255 means no grid lines; the centre cross can still be wanted on its own.
    if (shade == 255 && !cross)
        return;
    const bool dark = p.DarkBackground;
    // On the dark background the shade's distance from the light background is kept at two thirds:
    // shade 200 is 48 below 248, so the line is 32 below 72, at 40.
    const int g = dark ? kDarkBackground + (2 * shade - 2 * kLightBackground) / 3 : shade;
    const int bg = dark ? kDarkBackground : kLightBackground;

    const float s = std::max(kMinGridSpacing, p.gridSpacing());
    const int n = inchUnits() ? 8 : 10;
    // Screen width of one grid cell; the absolute value is needed because a mirrored view maps
    // increasing x leftwards.
    const float pixels = static_cast<float>(std::fabs(mapToView(Point2(s, 0.0f)).x() - mapToView(Point2(0.0f, 0.0f)).x()));

    const QPointF c0 = inverseTransform.map(QPointF(0.0, 0.0));
    const QPointF c1 = inverseTransform.map(QPointF(width(), height()));
    const Point2 size = appGlobals.workspace.workspaceSize;
    // The corners are sorted because the view normally has y pointing up, and mirroring can swap
    // either axis.
    const float minX = static_cast<float>(std::min(c0.x(), c1.x()));
    const float maxX = static_cast<float>(std::max(c0.x(), c1.x()));
    const float minY = static_cast<float>(std::min(c0.y(), c1.y()));
    const float maxY = static_cast<float>(std::max(c0.y(), c1.y()));
    // Starts on a multiple of the spacing at or before the visible edge, but never outside the
    // workspace: with spacing 10, an edge at 23 starts at 20 and one at -15 starts at 0.
    const float x0 = std::max(0.0f, std::trunc(minX / s) * s);
    const float y0 = std::max(0.0f, std::trunc(minY / s) * s);
    const float x1 = std::min(size.x, maxX);
    const float y1 = std::min(size.y, maxY);

    std::vector<QLineF> lines;
    const auto vertical = [&](float x) { return QLineF(x, y0, x, y1); };
    const auto horizontal = [&](float y) { return QLineF(x0, y, x1, y); };
    if (shade != 255) {
        if (pixels > kFineGridFromPx) {
            // Fades the subdivisions in from the background colour. On a light background with
            // shade 200 and cells of 120 pixels, t is 0.5, the middle grey 224, the line grey 236
            // and its alpha 133.
            const float t = std::min(1.0f, (pixels - kFineGridFromPx) / kFineGridFadePx);
            const int mid = (g + bg) / 2;
            const int fine = t >= 1.0f ? mid : static_cast<int>(std::lround((mid - bg) * t + bg));
            const int alpha = t >= 1.0f ? 255 : static_cast<int>(std::lround(245.0f * t + 10.0f));
            const float step = s / static_cast<float>(n);
            appendLines(lines, x0, x1, step, vertical);
            appendLines(lines, y0, y1, step, horizontal);
            painter->setPen(cosmeticPen(QColor(fine, fine, fine, alpha)));
            painter->drawLines(lines.data(), static_cast<int>(lines.size()));
            gridLinesDrawn += static_cast<int32_t>(lines.size());
            // Without this the subdivisions would be drawn again in the main grid colour.
            lines.clear();
        }
        // Main lines come second so that they cover the subdivisions that fall on the same
        // positions.
        appendLines(lines, x0, x1, s, vertical);
        appendLines(lines, y0, y1, s, horizontal);
        painter->setPen(cosmeticPen(QColor(g, g, g)));
        painter->drawLines(lines.data(), static_cast<int>(lines.size()));
        gridLinesDrawn += static_cast<int32_t>(lines.size());
    }
    if (cross) {
        QPen pen = cosmeticPen(dark ? Qt::white : Qt::black);
        pen.setDashPattern({5.0, 5.0});
        painter->setPen(pen);
        // The cross reaches past the grid's ends by a tenth of the workspace: 30 mm for a size of
        // 300.
        const float overY = std::trunc(size.y * kCrossOverhang);
        const float overX = std::trunc(size.x * kCrossOverhang);
        painter->drawLine(QLineF(size.x / 2.0f, y0 - overY, size.x / 2.0f, y1 + overY));
        painter->drawLine(QLineF(x0 - overX, size.y / 2.0f, x1 + overX, size.y / 2.0f));
        gridLinesDrawn += 2;
    }
}

// Gives the pixel direction in which each scene axis grows. Widget y runs downwards, so an
// unmirrored view has -1 for y; printDesign picks the signs of its scale by the same rule.
void EditWindow::markerDirections(float &a, float &c) const
{
    const AppPrefs *prefs = appGlobals.prefs;
    a = (prefs && prefs->ViewMirrorX) ? -1.0f : 1.0f;
    c = (prefs && prefs->ViewMirrorY) ? 1.0f : -1.0f;
}

void EditWindow::drawOriginMarker(QPainter *painter)
{
    const QPointF o = mapToView(Point2(0.0f, 0.0f));
    float a = 1.0f;
    float c = -1.0f;
    markerDirections(a, c);
    painter->setPen(cosmeticPen(QColor(112, 64, 64)));
    painter->setBrush(QColor(192, 0, 0));
    // The square extends from the origin into the workspace. An upward y gives a negative height,
    // which normalized() turns round: origin (100, 500) becomes a 6 by 6 square at (100, 494).
    if (!galvoProtocol())
        painter->drawRect(QRectF(o.x(), o.y(), 6.0 * a, 6.0 * c).normalized());
    const Point2 size = appGlobals.workspace.workspaceSize;
    // The letter is left out when the workspace is too small on screen to give it room.
    // Unmirrored, it starts 26 pixels right of the origin and 10 below, outside the workspace.
    if (size.x * zoom > 20.0f)
        painter->drawText(QPointF(o.x() - 2.0 + 28.0 * a, o.y() + 4.0 - 6.0 * c), QStringLiteral("X"));
    if (size.y * zoom > 20.0f)
        painter->drawText(QPointF(o.x() - 2.0 - 5.0 * a, o.y() + 3.0 + 28.0 * c), QStringLiteral("Y"));
    painter->setBrush(Qt::NoBrush);
}

void EditWindow::drawOverlayImage(QPainter *painter)
{
    if (!overlay || overlayOpacity == 0.0f || !overlay->image || overlay->image->isNull())
        return;
    // Previews are rebuilt only when needed, and before fullPreview is read below.
    if (overlay->previewDirty)
        overlay->rebuildPreviews();
    const QTransform saved = painter->worldTransform();
    painter->setOpacity(overlayOpacity);
    // Qt applies the left factor first: the picture is shifted by its half sizes, then placed by
    // itemTransform about that point.
    painter->setWorldTransform(QTransform::fromTranslate(-overlay->halfWidth, -overlay->halfHeight) * itemTransform);
    const QPixmap &picture = overlay->fullPreview;
    drawPictureOver(*painter, QRectF(0.0, 0.0, overlay->width, overlay->height), picture);
    painter->setWorldTransform(saved);
    painter->setOpacity(1.0);
}

void EditWindow::drawRulerNumbers(QPainter *painter)
{
    const AppPrefs *prefs = appGlobals.prefs;
    float step = kMinGridSpacing;
    if (prefs)
        step = std::max(kMinGridSpacing, appGlobals.prefs->gridSpacing());
    const double target = inchUnits() ? 50.8 : 50.0;
    double c = step;
    double d = std::fabs(viewTransform.map(QPointF(c, 0.0)).x() - viewTransform.map(QPointF(0.0, 0.0)).x());
    // A zero distance would never grow to the target, and an infinite one would never shrink below
    // it, leaving the second loop without an end.
    if (d == 0.0 || !std::isfinite(d))
        return;
    // Doubling or halving keeps marks between one and two targets apart. With a 10 mm step at 2
    // pixels per mm, 20 pixels become 80 and the step 40 mm; at 20 pixels per mm, 200 become 100
    // and the step 5 mm.
    while (d < target && std::isfinite(c)) {
        c *= 2.0;
        d *= 2.0;
    }
    while (d > 2.0 * target) {
        c /= 2.0;
        d /= 2.0;
    }
    const double factor = appGlobals.displayUnits.lengthFactor;
    const double k = c * factor;
    // Finer label steps get more decimals: with a length factor of 0.1, a 40 mm step is 4 units
    // and needs none, while a 5 mm step is 0.5 and gets one.
    const int decimals = k >= 2.0 ? 0 : (k >= 0.2 ? 1 : 2);
    const QLocale locale;
    const auto label = [&](double value) { return locale.toString(value * factor, 'f', decimals); };

    painter->setPen(cosmeticPen(QColor(130, 130, 130)));
    const QPointF s0 = inverseTransform.map(QPointF(0.0, 0.0));
    const QPointF s1 = inverseTransform.map(QPointF(width(), height()));
    const double w = width();
    const double h = height();

    const double minX = std::min(s0.x(), s1.x());
    const double maxX = std::max(s0.x(), s1.x());
    // A whole-number index of the first mark, so that values are multiplied out rather than
    // summed. Unlike the grid it may be negative: a left edge at -95 with step 40 gives -2, a mark
    // at -80.
    const double first = std::round(std::trunc(minX / c) * c / c);
    for (long long i = 0; i < kMaxRulerMarks && std::isfinite(first); ++i) {
        const double value = (first + static_cast<double>(i)) * c;
        if (value > maxX)
            break;
        const double x = viewTransform.map(QPointF(value, 0.0)).x();
        // Skips rather than stops: the first mark can lie just outside the view, and in a mirrored
        // view marks run from right to left.
        if (x < 0.0 || x > w)
            continue;
        const QString text = label(value);
        painter->drawText(QRectF(x - kRulerBox / 2, 4.0, kRulerBox, kRulerBox), Qt::AlignHCenter | Qt::AlignTop, text);
        // The box ends 4 pixels above the bottom edge, matching the margin at the top.
        painter->drawText(QRectF(x - kRulerBox / 2, h - 68.0, kRulerBox, kRulerBox), Qt::AlignHCenter | Qt::AlignBottom,
                          text);
    }
    const double minY = std::min(s0.y(), s1.y());
    const double maxY = std::max(s0.y(), s1.y());
    const double firstY = std::round(std::trunc(minY / c) * c / c);
    for (long long i = 0; i < kMaxRulerMarks && std::isfinite(firstY); ++i) {
        const double value = (firstY + static_cast<double>(i)) * c;
        if (value > maxY)
            break;
        const double y = viewTransform.map(QPointF(0.0, value)).y();
        if (y < 0.0 || y > h)
            continue;
        const QString text = label(value);
        painter->drawText(QRectF(4.0, y - kRulerBox / 2, kRulerBox, kRulerBox), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->drawText(QRectF(w - 68.0, y - kRulerBox / 2, kRulerBox, kRulerBox), Qt::AlignRight | Qt::AlignVCenter,
                          text);
    }
}

void EditWindow::drawPrintAndCutTargets(QPainter *painter)
{
    printAndCutAlignment().draw(painter, viewTransform);
}

void EditWindow::drawLaserMarker(QPainter *painter)
{
    if (!showLaserMarker || galvoProtocol())
        return;
    const QPointF p = mapToView(laserMarkerPos);
    float a = 1.0f;
    float c = -1.0f;
    markerDirections(a, c);
    painter->setPen(cosmeticPen(QColor(255, 0, 0, 128)));
    painter->setBrush(QColor(128, 0, 0, 128));
    // The square is centred on the point, so the signs only affect how it is built, and
    // normalized() makes its size positive.
    painter->drawRect(QRectF(p.x() - 2.0 * a, p.y() - 2.0 * c, 4.0 * a, 4.0 * c).normalized());
    painter->setBrush(Qt::NoBrush);
    painter->setPen(cosmeticPen(QColor(0, 0, 0, 128)));
    // Four ticks from 6 to 12 pixels out, leaving a gap around the central square so the exact
    // spot stays visible.
    const QLineF ticks[] = {
        {p.x(), p.y() - 6.0, p.x(), p.y() - 12.0},
        {p.x() + 6.0, p.y(), p.x() + 12.0, p.y()},
        {p.x(), p.y() + 6.0, p.x(), p.y() + 12.0},
        {p.x() - 6.0, p.y(), p.x() - 12.0, p.y()},
    };
    painter->drawLines(ticks, 4);
}

void EditWindow::drawJobOriginMarker(QPainter *painter)
{
    if (galvoProtocol())
        return;
    Point2 point(0.0f, 0.0f);
    // Absolute coordinates keep the marker at the scene origin. Otherwise the preferences choose a
    // point from the job's bounds, or from the whole workspace when the host reports no bounds;
    // without preferences it also stays at the origin.
    if (viewHost->startFromMode() != kAbsoluteCoords) {
        Rect2 bounds;
        if (!viewHost->jobBounds(bounds)) {
            const Point2 size = appGlobals.workspace.workspaceSize;
            bounds = Rect2(0.0f, 0.0f, size.x, size.y);
        }
        if (appGlobals.prefs)
            point = appGlobals.prefs->jobOriginPoint(bounds);
    }
    const QPointF p = mapToView(point);
    painter->setPen(cosmeticPen(QColor(64, 112, 64)));
    painter->setBrush(QColor(0, 192, 0, 128));
    painter->drawRect(QRectF(p.x() - 4.0, p.y() - 4.0, 8.0, 8.0));
    painter->setBrush(Qt::NoBrush);
}
