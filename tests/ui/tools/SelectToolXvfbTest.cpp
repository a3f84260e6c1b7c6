// The selection tool on a shown view under an X server, driven by xdotool pointer moves: a
// band drag selects what lies inside it, a move drag moves the selection by the dragged
// millimetres as one undo step (its screenshot matching the view's own picture of the box at
// the new place), hovering each kind of handle sets the cursor its kind and position call for,
// and dragging a scale handle scales the shape. Screenshots of the moved shape and of the
// handles are kept under screenshots/ beside the test binary. The checks run in a child under
// xvfb-run and are skipped where xvfb-run or xdotool is missing.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/ViewFixtures.h"
#include "support/XvfbRun.h"
#include "document/text/PinnedFonts.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point3.h"
#include "document/CutSetting.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/SelectTool.h"
#include "ui/tools/UITool.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

const char *const kChildVariable = "KF_SELECT_XVFB_CHILD";
constexpr int kWaitMs = 10000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}


// A shown view at 1 mm per pixel with the selection tool current and snapping off. Two
// 20 x 10 boxes: `left` at (100, 100) and `right` at (200, 100).
class SelectToolXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (SelectToolXvfbRun)";
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(&noKeys);
        bed.prefs.setGridSnapEnabled(false);
        bed.prefs.setObjSnapEnabled(false);
        bed.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bed.view.get(), kWaitMs));
        bed.view->zoom = 0.5f;
        bed.view->viewCenter = Point2(200.0f, 150.0f);
        bed.view->updateTransform();
        ASSERT_FLOAT_EQ(viewPixelSize, 1.0f);
        left = add(fixtures::rectPoints(100, 100, 20, 10));
        right = add(fixtures::rectPoints(200, 100, 20, 10));
        bed.view->setTool(SelectionTool::kToolId);
        tool = dynamic_cast<SelectionTool *>(bed.view->tool.get());
        ASSERT_NE(tool, nullptr);
    }

    void TearDown() override
    {
        if (!inChild())
            return;
        testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    PathShape *add(const QList<Point2> &points)
    {
        PathShape *raw = fixtures::polyline(points, true).release();
        raw->cutSetting = layer.get();
        bed.document.addShape(raw, false);
        return raw;
    }

    QPoint screenAt(Point2 scene) const { return bed.view->mapToGlobal(bed.view->mapToView(scene).toPoint()); }

    static void pointerTo(QPoint p)
    {
        testsupport::xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }

    // Waits until the view has seen the pointer where xdotool put it, so no move is lost.
    void hover(Point2 scene)
    {
        const QPoint target = screenAt(scene);
        pointerTo(target);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), target, kWaitMs);
    }

    // A press, a few moves and a release, as a hand would make them.
    void drag(Point2 from, Point2 to)
    {
        hover(from);
        testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        const QPoint a = screenAt(from);
        const QPoint b = screenAt(to);
        for (int i = 1; i <= 4; ++i)
            pointerTo(a + (b - a) * i / 4);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), b, kWaitMs);
        testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // The shapes' layer outlives the view that draws them.
    std::unique_ptr<CutSetting> layer = testsupport::makeLayer(QColor(255, 0, 0), CutType::Line, 1, 1);
    testsupport::EditWindowBed bed;
    PathShape *left = nullptr;
    PathShape *right = nullptr;
    SelectionTool *tool = nullptr;
};

TEST_F(SelectToolXvfb, ABandDraggedRightToLeftSelectsTheShapeInsideIt)
{
    // From empty space right of `left` to beyond its top-left corner; `right` stays outside.
    drag({140, 118}, {95, 92});
    QTRY_COMPARE_WITH_TIMEOUT(bed.selection.shapes, QList<Shape *>{left}, kWaitMs);
    EXPECT_EQ(appGlobals.undoStack.undoList.count, 1);
}

// Pixels of `area` where the two pictures differ by more than a faint
// antialiasing shade in any channel.
int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    constexpr int kShade = 48;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            n += d > kShade ? 1 : 0;
        }
    }
    return n;
}

TEST_F(SelectToolXvfb, AMoveDragMovesByTheDraggedMillimetresAsOneStep)
{
    bed.selection.setShapes({left});
    tool->rebuildHandles(false);
    const Rect2 before = left->bounds();
    // The move handle sits at the box's centre.
    drag({110, 105}, {150, 125});
    QTRY_COMPARE_WITH_TIMEOUT(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Move selection")}, kWaitMs);
    const Rect2 moved = left->bounds();
    EXPECT_NEAR(moved.x, 140.0f, 1.0f);
    EXPECT_NEAR(moved.y, 120.0f, 1.0f);
    EXPECT_NEAR(moved.width, 20.0f, 1e-3);
    EXPECT_EQ(right->bounds().x, 200.0f);
    // Without the selection's handles, so the picture is of the shapes alone.
    bed.selection.clear();
    tool->rebuildHandles(false);
    const QImage shot = testsupport::keepScreenShot(*bed.view, "SelectToolXvfb-moved.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), bed.view->size());

    appGlobals.undoStack.undo();
    EXPECT_NEAR(left->bounds().x, before.x, 1e-4);
    EXPECT_NEAR(left->bounds().y, before.y, 1e-4);
    const QImage unmoved = bed.view->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The reference: a fresh box drawn where the drag should have put it, painted offscreen by
    // the same view.
    appGlobals.undoStack.clear();
    bed.document.removeShape(left, false);
    const std::unique_ptr<Shape> gone(left);
    left = add(fixtures::rectPoints(140, 120, 20, 10));
    const QImage reference = bed.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), shot.size());
    reference.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/SelectToolXvfb-moved-reference.png"));

    // Around the box's old and new places, with a margin.
    const QRect area = QRectF(bed.view->mapToView(Point2(90, 140)), bed.view->mapToView(Point2(170, 90)))
                           .toAlignedRect()
                           .normalized()
                           .intersected(shot.rect());
    // Each box's outline is some 60 pixels, so the box left where it was differs in both places.
    EXPECT_GT(differingPixels(unmoved, reference, area), 100) << "the pictures cannot tell the places apart";
    EXPECT_LE(differingPixels(shot, reference, area), 4);
}

TEST_F(SelectToolXvfb, HoveringAScaleHandleSetsTheCursorAndDraggingItScales)
{
    bed.selection.setShapes({left});
    tool->rebuildHandles(false);
    const QImage shot = testsupport::keepScreenShot(*bed.view, "SelectToolXvfb-handles.png");
    ASSERT_FALSE(shot.isNull());
    const double scale = shot.width() / double(bed.view->width());
    const auto lightness = [&](Point2 scene) {
        return shot.pixelColor((bed.view->mapToView(scene) * scale).toPoint()).lightness();
    };
    // Every scale handle is painted where the tool placed it, darker than the empty page.
    const int page = lightness({160, 60});
    int scaleHandles = 0;
    for (const ToolHandle &h : tool->handles) {
        if (h.kind != HandleScale)
            continue;
        ++scaleHandles;
        EXPECT_LT(lightness(Point2(h.x, h.y)), page - 40) << h.x << ", " << h.y;
    }
    EXPECT_EQ(scaleHandles, 8);
    // The move and shear squares stand on their points too; each rotate picture lies
    // in the 32 px square pushed 8 px from its point towards the box, its strokes clear of the
    // squares of the other handles.
    const QPointF centre = bed.view->mapToView(Point2(110, 105));
    QList<QPointF> squares;
    for (const ToolHandle &h : tool->handles)
        if (h.kind != HandleRotate)
            squares.append(bed.view->mapToView(Point2(h.x, h.y)));
    int counted[HandleModelRotate + 1] = {};
    for (const ToolHandle &h : tool->handles) {
        SCOPED_TRACE(testing::Message() << "kind " << h.kind << " at " << h.x << ", " << h.y);
        ++counted[h.kind];
        if (h.kind == HandleMove || h.kind == HandleShear) {
            EXPECT_LT(lightness(Point2(h.x, h.y)), page - 40);
            continue;
        }
        if (h.kind != HandleRotate)
            continue;
        const QPointF v = bed.view->mapToView(Point2(h.x, h.y));
        const int sx = v.x() < centre.x() ? 1 : -1;
        const int sy = v.y() < centre.y() ? 1 : -1;
        int strokes = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QPointF q(v.x() - 16 + 8 * sx + x, v.y() - 16 + 8 * sy + y);
                const bool nearSquare = std::any_of(squares.cbegin(), squares.cend(), [&](QPointF c) {
                    return std::abs(q.x() - c.x()) <= 7 && std::abs(q.y() - c.y()) <= 7;
                });
                if (!nearSquare && shot.pixelColor((q * scale).toPoint()).lightness() < page - 40)
                    ++strokes;
            }
        }
        EXPECT_GT(strokes, 20);
    }
    EXPECT_EQ(counted[HandleMove], 1);
    EXPECT_EQ(counted[HandleRotate], 4);
    EXPECT_EQ(counted[HandleShear], 2);

    bed.view->setCursor(Qt::BlankCursor);
    hover({130, 105}); // the right scale handle
    QTRY_COMPARE_WITH_TIMEOUT(bed.view->cursor().shape(), Qt::SizeHorCursor, kWaitMs);

    // 10 mm further out about the left edge: 1.5 times the width.
    drag({130, 105}, {140, 105});
    QTRY_COMPARE_WITH_TIMEOUT(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Scale Selection")}, kWaitMs);
    const Rect2 b = left->bounds();
    EXPECT_NEAR(b.x, 100.0f, 1e-3);
    EXPECT_NEAR(b.width, 30.0f, 1.0f);
    EXPECT_NEAR(b.height, 10.0f, 1e-3);
}

// What the view's cursor is over one handle: a shape, or a picture (a cursor file or a tool
// cursor); `unchanged` leaves whatever was there.
struct HandleCursor
{
    int kind;
    int position;
    Qt::CursorShape shape;
    QImage picture;
    bool unchanged = false;
};

QImage rotatePicture(const char *corner)
{
    return QImage(QStringLiteral(":/res/icons/cursor-rotate-%1.png").arg(QLatin1String(corner)));
}

TEST_F(SelectToolXvfb, HoveringEachHandleKindSetsTheCursorOfTheTable)
{
    // One shape of each sort with a handle of its own, besides the box for the transforms.
    auto *rect = new RectShape;
    rect->halfWidth = 20;
    rect->halfHeight = 10;
    auto *polygon = new PolygonShape;
    polygon->halfWidth = 20;
    polygon->halfHeight = 20;
    polygon->sides = 6;
    auto *text = new TextShape;
    text->font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    text->height = 10.0f;
    text->setText(QStringLiteral("HHHH"));
    auto *model = new ModelShape;
    for (float x : {0.0f, 30.0f})
        for (float y : {0.0f, 20.0f})
            for (float z : {0.0f, 5.0f})
                model->vertices.append(Point3{x, y, z});
    const std::pair<Shape *, Point2> placed[] = {
        {rect, {300, 250}}, {polygon, {300, 60}}, {text, {30, 250}}, {model, {300, 360}}};
    for (const auto &[shape, at] : placed) {
        Matrix2x3 m;
        m.translate(at);
        shape->setTransform(m);
        shape->cutSetting = layer.get();
        bed.document.addShape(shape, false);
    }

    const QImage toolBend = ToolCursor::current(8).pixmap().toImage();
    const HandleCursor table[] = {
        {HandleMove, 0, Qt::SizeAllCursor, {}},
        {HandleScale, 1, Qt::SizeHorCursor, {}},
        {HandleScale, 2, Qt::SizeHorCursor, {}},
        {HandleScale, 4, Qt::SizeVerCursor, {}},
        {HandleScale, 8, Qt::SizeVerCursor, {}},
        {HandleScale, 5, Qt::SizeFDiagCursor, {}},
        {HandleScale, 10, Qt::SizeFDiagCursor, {}},
        {HandleScale, 6, Qt::SizeBDiagCursor, {}},
        {HandleScale, 9, Qt::SizeBDiagCursor, {}},
        {HandleRotate, 5, Qt::BitmapCursor, rotatePicture("upperleft")},
        {HandleRotate, 6, Qt::BitmapCursor, rotatePicture("upperright")},
        {HandleRotate, 9, Qt::BitmapCursor, rotatePicture("lowerleft")},
        {HandleRotate, 10, Qt::BitmapCursor, rotatePicture("lowerright")},
        {HandleShear, 2, Qt::SizeVerCursor, {}},
        {HandleShear, 4, Qt::SizeHorCursor, {}},
        {HandleTextBend, 0, Qt::BitmapCursor, toolBend},
        {HandleCornerRadius, 0, Qt::BitmapCursor, rotatePicture("upperright")},
        {HandlePolygonSides, 0, Qt::BitmapCursor, rotatePicture("upperright")},
        {HandleModelScale, 0, Qt::BlankCursor, {}, true},
        {HandleModelRotate, 4, Qt::SizeHorCursor, {}},
        {HandleModelRotate, 2, Qt::SizeVerCursor, {}},
    };
    std::vector<int> hovered(std::size(table), 0);
    const auto hoverEveryHandle = [&](const QList<Shape *> &selection, bool shapeHandle) {
        bed.selection.setShapes(selection);
        tool->rebuildHandles(shapeHandle);
        const QList<ToolHandle> handles = tool->handles;
        for (const ToolHandle &h : handles) {
            SCOPED_TRACE(testing::Message() << "kind " << h.kind << ", position " << h.position);
            // Model scale handles share their kind's table row whatever their position.
            const auto row = std::find_if(std::begin(table), std::end(table), [&](const HandleCursor &c) {
                return c.kind == h.kind && (c.position == h.position || c.kind == HandleModelScale);
            });
            ASSERT_NE(row, std::end(table));
            ++hovered[size_t(row - std::begin(table))];
            bed.view->setCursor(Qt::BlankCursor);
            QTest::mouseMove(bed.view.get(), bed.view->mapToView(Point2(h.x, h.y)).toPoint());
            if (row->unchanged) {
                QCoreApplication::processEvents();
                EXPECT_EQ(bed.view->cursor().shape(), Qt::BlankCursor);
                continue;
            }
            QTRY_COMPARE_WITH_TIMEOUT(bed.view->cursor().shape(), row->shape, kWaitMs);
            if (row->shape == Qt::BitmapCursor) {
                const QImage shown = bed.view->cursor().pixmap().toImage();
                EXPECT_EQ(shown, row->picture.convertToFormat(shown.format()));
            }
        }
        // The hover must not have taken the handle set apart.
        EXPECT_EQ(tool->handles.size(), handles.size());
    };
    hoverEveryHandle({left}, false);
    hoverEveryHandle({rect}, true);
    hoverEveryHandle({polygon}, true);
    hoverEveryHandle({text}, false);
    hoverEveryHandle({model}, false);
    for (size_t i = 0; i < std::size(table); ++i)
        EXPECT_GT(hovered[i], 0) << "no handle of kind " << table[i].kind << ", position " << table[i].position;
    bed.selection.clear();
    tool->rebuildHandles(false);
}

} // namespace

TEST(SelectToolXvfbRun, UnderXServer)
{
    if (inChild())
        return;
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("SelectToolXvfb.*"));
}
