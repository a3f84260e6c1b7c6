/*
 * Holds what the tools share: the handle size and scale, the two cursor sets, and the drawing of
 * the selection band. Constructing a tool reads the cursor size preference and marks the cursors
 * stale if it changed; the next request through `ToolCursor::current` rebuilds them. The state is
 * global to the process, so all tools see the same sizes and pictures.
 */
#include "ui/tools/UITool.h"

#include "core/AppGlobals.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <array>

float toolHandleSize = 6.0f;
float toolHandleScale = 0.5f;

namespace {

struct HandleMetrics
{
    float size;
    float scale;
};
// Indexed by the NodeCursorSize preference.
constexpr std::array<HandleMetrics, 4> kHandleMetrics{{
    {6.0f, 0.66f},
    {8.0f, 0.75f},
    {10.0f, 1.0f},
    {14.0f, 1.25f},
}};

// The hot spot is given in pixels of the unscaled picture and is scaled together with it.
struct CursorImage
{
    int index;
    const char *resource;
    int hotX;
    int hotY;
};
// Index 14 is the standard I-beam and has no picture.
constexpr std::array<CursorImage, 16> kCursorImages{{
    {0, ":/res/icons/PointCursor.png", 16, 16},
    {1, ":/res/icons/IntersectionCursor.png", 16, 16},
    {2, ":/res/icons/LineCursor.png", 16, 16},
    {3, ":/res/icons/LineCenter.png", 16, 16},
    {4, ":/res/icons/PointCursor-Fillet.png", 16, 16},
    {5, ":/res/icons/FilletCursor-NoCurved.png", 16, 16},
    {6, ":/res/icons/FilletCursor-NoSpace.png", 16, 16},
    {7, ":/res/icons/PointCursor-Corner.png", 16, 16},
    {8, ":/res/icons/BendCursor.png", 16, 10},
    {9, ":/res/icons/Cursor-TwoPointRot.png", 2, 2},
    {10, ":/res/icons/CursorInvalid.png", 8, 8},
    {11, ":/res/icons/CursorInsertTab.png", 8, 8},
    {12, ":/res/icons/CursorMoveTab.png", 8, 8},
    {13, ":/res/icons/TrimCursor.png", 11, 11},
    {14, "", 8, 8},
    {15, ":/res/icons/barcode.png", 0, 0},
}};

int lastNodeCursorSize = -1;
bool cursorsLoaded = false;

struct CursorSets
{
    std::array<QCursor, ToolCursor::kCount> normal;
    std::array<QCursor, ToolCursor::kCount> inverted;
};

// A function-local static delays building the QCursor objects until first use, because Qt needs
// its GUI application object to exist before cursors are made.
CursorSets &cursorSets()
{
    static CursorSets sets;
    return sets;
}

// Keeps array access in range: -1 becomes 0, and 20 becomes 16, the arrow.
int clampIndex(int index)
{
    return std::clamp(index, 0, ToolCursor::kCount - 1);
}

void updateHandleMetrics()
{
    const AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return;
    const int value = prefs->NodeCursorSize;
    // A preference outside the table leaves the last valid size and scale in force.
    if (value >= 0 && value < static_cast<int>(kHandleMetrics.size())) {
        toolHandleSize = kHandleMetrics[value].size;
        toolHandleScale = kHandleMetrics[value].scale;
    }
    // Only the flag is reset here; the pictures are rebuilt when a cursor is next asked for.
    if (value != lastNodeCursorSize) {
        lastNodeCursorSize = value;
        cursorsLoaded = false;
    }
}

} // namespace

void ToolCursor::loadToolCursors()
{
    if (cursorsLoaded)
        return;
    CursorSets &sets = cursorSets();
    sets.normal[kArrowIndex] = sets.inverted[kArrowIndex] = QCursor(Qt::ArrowCursor);
    sets.normal[kTextIndex] = sets.inverted[kTextIndex] = QCursor(Qt::IBeamCursor);
    const float scale = toolHandleScale;
    for (const CursorImage &entry : kCursorImages) {
        // The I-beam was stored above and must not be overwritten by a picture.
        if (entry.index == kTextIndex)
            continue;
        const QPixmap source(QString::fromLatin1(entry.resource));
        const int w = static_cast<int>(static_cast<float>(source.width()) * scale);
        const int h = static_cast<int>(static_cast<float>(source.height()) * scale);
        const QPixmap scaled =
            source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Truncated like the picture size: a hot spot of 16 at scale 0.66 is 10.56 and becomes 10.
        const int hx = static_cast<int>(static_cast<float>(entry.hotX) * scale);
        const int hy = static_cast<int>(static_cast<float>(entry.hotY) * scale);
        sets.normal[entry.index] = QCursor(scaled, hx, hy);
        // The format has a separate alpha channel, and InvertRgb leaves alpha alone, so
        // transparent areas stay transparent around the inverted colours.
        QImage inverse = scaled.toImage().convertToFormat(QImage::Format_ARGB32);
        inverse.invertPixels(QImage::InvertRgb);
        sets.inverted[entry.index] = QCursor(QPixmap::fromImage(inverse), hx, hy);
    }
    cursorsLoaded = true;
}

// Does not build the sets, so before `loadToolCursors` has run it returns a default-constructed
// cursor; `current` loads first.
const QCursor &ToolCursor::normal(int index)
{
    return cursorSets().normal[clampIndex(index)];
}

const QCursor &ToolCursor::inverted(int index)
{
    return cursorSets().inverted[clampIndex(index)];
}

const QCursor &ToolCursor::current(int index)
{
    loadToolCursors();
    const bool dark = appGlobals.prefs && appGlobals.prefs->DarkBackground;
    return dark ? inverted(index) : normal(index);
}

UITool::UITool(EditWindow *v) : view(v)
{
    snap.clear();
    updateHandleMetrics();
}

UITool::~UITool() = default;

void UITool::setToolCursor(int index)
{
    if (view)
        view->setCursor(ToolCursor::current(index));
}

void UITool::setPointCursor()
{
    setToolCursor(0);
}

void UITool::setIntersectionCursor()
{
    setToolCursor(1);
}

void UITool::setLineCursor()
{
    setToolCursor(2);
}

void UITool::setLineCenterCursor()
{
    setToolCursor(3);
}

void UITool::setFilletPointCursor()
{
    setToolCursor(4);
}

void UITool::setArrowCursor()
{
    setToolCursor(ToolCursor::kArrowIndex);
}

QColor UITool::dragRectColor(Point2 start, Point2 end)
{
    constexpr int kAlphaLight = 128;
    constexpr int kAlphaDark = 192;
    Point2 d{end.x - start.x, end.y - start.y};
    const AppPrefs *prefs = appGlobals.prefs;
    // The direction is judged as seen on screen, so a mirrored view does not swap the colours. A
    // drag with no horizontal travel counts as red.
    if (prefs)
        d = prefs->flipForView(d);
    const int a = (prefs && prefs->DarkBackground) ? kAlphaDark : kAlphaLight;
    return d.x < 0.0f ? QColor(0, a, 0, a) : QColor(255, 0, 0, a);
}

void UITool::drawDragRect(QPainter *painter, Point2 start, Point2 end)
{
    constexpr int kPenWidth = 2;
    constexpr int kFillAlpha = 16;
    const QColor colour = dragRectColor(start, end);
    QColor fill = colour;
    fill.setAlpha(kFillAlpha);
    painter->setPen(QPen(colour, kPenWidth));
    painter->setBrush(fill);
    const QTransform &t = view->viewTransform;
    // Mapping can put the end left of or above the start, which gives a negative width or height;
    // normalizing turns it into a proper rectangle.
    painter->drawRect(QRectF(t.map(start.toQPointF()), t.map(end.toQPointF())).normalized());
    // Without this, shapes drawn later with the same painter would be filled too.
    painter->setBrush(Qt::NoBrush);
}
