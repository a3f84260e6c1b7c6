// Alignment guides on a real view under an X server: a tool derived from UIToolWithGuides is
// dragged with Alt held to 1 pixel right of another shape's left edge, and a screenshot of the
// window, taken from the X server, shows the vertical guide at that edge within a pixel. The
// test runs itself again under xvfb-run; it is skipped where xvfb-run is not installed.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/XvfbRun.h"

#include "ui/tools/UIToolSnapping.h"
#include "ui/tools/UIToolWithGuides.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {

const char *const kChildVariable = "KF_GUIDES_XVFB_CHILD";
constexpr int kWaitMs = 10000;

// The keyboard state the tools read: under the X server QTest's modifiers never reach it, so
// the test holds Alt here for the length of the drag.
Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
Qt::KeyboardModifiers fakeKeyboard()
{
    return heldModifiers;
}

// What a drawing tool of the selection family does with the guides: snap, then align.
class AligningTool : public UIToolWithGuides
{
public:
    using UIToolWithGuides::UIToolWithGuides;
    void mousePress(Point2 p) override { mouseMove(p); }
    void refresh() override {}
    void mouseMove(Point2 p) override
    {
        snap.clear();
        snapPoint(p, nullptr, -1, -1, &snap, SnapFlag::NoControlPoints, true);
        updateGuides(ToolKeyboard::modifiers().testFlag(Qt::AltModifier), true, &snap, p);
        if (viewChangedPending) {
            viewChangedPending = false;
            ++repaintsAsked;
            view->update();
        }
    }
    void mouseRelease(Point2 p) override { mouseMove(p); }
    void draw(QPainter *painter, const QTransform &t) override { drawGuides(painter, t); }
    const char *name() const override { return "AligningTool"; }
    int repaintsAsked = 0;
};

// The view's own input dispatch and painting are not what is tested: this one hands the mouse
// to the tool and paints a white page with the tool's overlay.
class GuideView : public EditWindow
{
public:
    int paints = 0;

protected:
    void mousePressEvent(QMouseEvent *e) override { tool->mousePress(mapToScene(e->position().toPoint())); }
    void mouseMoveEvent(QMouseEvent *e) override { tool->mouseMove(mapToScene(e->position().toPoint())); }
    void mouseReleaseEvent(QMouseEvent *e) override { tool->mouseRelease(mapToScene(e->position().toPoint())); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (tool)
            tool->draw(&painter, viewTransform);
        ++paints;
    }
};

bool isGuidePixel(QRgb c)
{
    // The guide colour blended over white: blue stays full, red and green drop.
    return qBlue(c) > 240 && qRed(c) < 230 && qGreen(c) < 210;
}

void runUnderTheXServer()
{
    testsupport::EditWindowBed bed;
    bed.prefs.setObjSnapDistance(10.0f);
    bed.prefs.setObjSnapEnabled(true);
    bed.prefs.setGridSnapEnabled(false);
    ToolKeyboard::setQuery(&fakeKeyboard);
    bed.document.addShape(fixtures::polyline(fixtures::rectPoints(100, 100, 60, 40), true).release(), false);

    GuideView view;
    view.resize(800, 600);
    view.setHost(&bed.host);
    auto owned = std::make_unique<AligningTool>(&view);
    AligningTool *tool = owned.get();
    view.setCurrentTool(std::move(owned), 1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kWaitMs));
    view.updateTransform();

    // Far below the box in y, 1 pixel right of its left edge at the end of the drag.
    const QPointF edge = view.mapToView(Point2(100.0f, 20.0f));
    const QPoint start(int(std::lround(edge.x())) + 40, int(std::lround(edge.y())));
    const QPoint end(int(std::lround(edge.x())) + 1, start.y());
    const int paintsBefore = view.paints;
    heldModifiers = Qt::AltModifier;
    QTest::mousePress(&view, Qt::LeftButton, Qt::AltModifier, start);
    QTest::mouseMove(&view, QPoint((start.x() + end.x()) / 2, start.y()));
    QTest::mouseMove(&view, end);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::AltModifier, end);
    heldModifiers = Qt::NoModifier;

    ASSERT_TRUE(tool->guidesVisible);
    EXPECT_TRUE(tool->showVerticalGuide);
    EXPECT_FALSE(tool->showHorizontalGuide);
    EXPECT_FLOAT_EQ(tool->guideX, 100.0f);
    EXPECT_GE(tool->repaintsAsked, 1);
    // The repaint the tool asked for, then its pixels on the X server.
    QTRY_VERIFY_WITH_TIMEOUT(view.paints > paintsBefore, kWaitMs);
    QCoreApplication::processEvents();

    const QImage shot = view.screen()->grabWindow(view.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QStringLiteral("UIToolWithGuidesXvfb-guide.png"));
    const double scale = shot.width() / double(view.width());
    // The column whose pixels are guide-coloured over most of the window's height.
    int guideColumn = -1;
    int bestRun = 0;
    for (int x = 0; x < shot.width(); ++x) {
        int run = 0;
        for (int y = 0; y < shot.height(); ++y)
            run += isGuidePixel(shot.pixel(x, y));
        if (run > bestRun) {
            bestRun = run;
            guideColumn = x;
        }
    }
    EXPECT_GT(bestRun, shot.height() * 9 / 10) << "no vertical guide in the screenshot";
    EXPECT_LE(std::fabs(guideColumn / scale - edge.x()), 1.0) << guideColumn << " against " << edge.x();
    ToolKeyboard::setQuery(nullptr);
}

} // namespace

TEST(UIToolWithGuidesXvfb, AltDragNearAnEdgeDrawsTheGuideThere)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("UIToolWithGuidesXvfb.*"));
}
