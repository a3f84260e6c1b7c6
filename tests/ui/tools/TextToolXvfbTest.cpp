// The text tool on a real view under an X server: a click from xdotool starts a text, keys
// typed by xdotool reach it through the X keyboard, and a screenshot from the X server shows
// the caret at the end of the laid-out line. The test runs itself again under xvfb-run; it
// is skipped where xvfb-run or xdotool is missing.

#include "support/EditWindowBed.h"
#include "support/XvfbRun.h"

#include "document/text/PinnedFonts.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/TextTool.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

const char *const kChildVariable = "KF_TEXT_XVFB_CHILD";
constexpr int kWaitMs = 10000;
constexpr float kTextHeight = 20.0f;
constexpr int kEdgeBandPx = 70;
// The widest right side bearing of a Latin glyph, as a share of the em.
constexpr float kSideBearingShare = 0.15f;

Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}

TextShape *onlyText(LaserDocument &document)
{
    for (Shape *s = document.firstShape(); s; s = static_cast<Shape *>(s->next)) {
        if (s->kind() == ShapeKind::Text)
            return static_cast<TextShape *>(s);
    }
    return nullptr;
}

bool isCaretColour(QColor c)
{
    return c.red() > 200 && c.blue() > 200 && c.green() < 80;
}

// The outline of the first layer, far darker than the background and its grid.
bool isInk(QColor c)
{
    return std::max({c.red(), c.green(), c.blue()}) < 100;
}

void runUnderTheXServer()
{
    testsupport::EditWindowBed bed;
    bed.prefs.setObjSnapEnabled(false);
    bed.prefs.setGridSnapEnabled(false);
    bed.host.textFont = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    ASSERT_FALSE(bed.host.textFont.name.isEmpty());
    bed.host.textHeight = kTextHeight;
    ToolKeyboard::setQuery(&noKeys);
    appGlobals.undoStack.clear();
    buildDefaultCutLayers(); // a new text goes on the current layer, and is drawn in its colour

    EditWindow &view = *bed.view;
    view.setFocusPolicy(Qt::ClickFocus);
    view.setTool(TextTool::kToolId);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kWaitMs));
    view.updateTransform();
    auto *tool = dynamic_cast<TextTool *>(view.tool.get());
    ASSERT_NE(tool, nullptr);

    const Point2 spot(150.0f, 120.0f);
    const QPoint global = view.mapToGlobal(view.mapToView(spot).toPoint());
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                                    QString::number(global.y())}),
              0);
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(tool->text != nullptr, kWaitMs);
    view.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == view.windowHandle(), kWaitMs);
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("type"), QStringLiteral("Hi")}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(tool->text ? tool->text->text : QString(), QStringLiteral("Hi"), kWaitMs);
    TextShape *typed = onlyText(bed.document);
    ASSERT_EQ(typed, tool->text); // in the document while it is typed
    EXPECT_EQ(tool->caret, 2);

    // The caret is drawn where the line's ink ends.
    Point2 foot;
    Point2 head;
    ASSERT_TRUE(tool->caretLine(foot, head));
    const Rect2 b = typed->bounds();
    EXPECT_NEAR(foot.x, b.x + b.width, kTextHeight * kSideBearingShare);
    view.update();
    QTest::qWait(100);
    QCoreApplication::processEvents();
    const QImage shot = view.screen()->grabWindow(view.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QStringLiteral("TextToolXvfb-caret.png"));
    const double scale = shot.width() / double(view.width());
    const QPointF mid = view.mapToView((foot + head) * 0.5f) * scale;
    bool caretSeen = false;
    for (int dx = -1; dx <= 1 && !caretSeen; ++dx)
        caretSeen = isCaretColour(shot.pixelColor(mid.toPoint() + QPoint(dx, 0)));
    EXPECT_TRUE(caretSeen) << shot.pixelColor(mid.toPoint()).name().toStdString();
    // The rightmost ink of the line, between baseline and head, lies just before the caret;
    // the rulers and the workspace frame along the edges stay out of the search.
    const int margin = static_cast<int>(kEdgeBandPx * scale);
    const QPointF footPx = view.mapToView(foot) * scale;
    const QPointF headPx = view.mapToView(head) * scale;
    int rightmostInk = -1;
    for (int y = static_cast<int>(headPx.y()) + 1; y < static_cast<int>(footPx.y()); ++y) {
        for (int x = margin; x < shot.width() - margin; ++x) {
            if (isInk(shot.pixelColor(x, y)))
                rightmostInk = std::max(rightmostInk, x);
        }
    }
    ASSERT_GE(rightmostInk, 0) << "the typed text is not drawn";
    EXPECT_LE(rightmostInk, footPx.x());
    // The caret stands at the line's advance, past the ink by the last glyph's side bearing.
    EXPECT_NEAR(rightmostInk, footPx.x(), kTextHeight * kSideBearingShare / viewPixelSize * scale);

    ASSERT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(appGlobals.undoStack.undoNames(), QStringList{"Create Text"}, kWaitMs);
    EXPECT_EQ(onlyText(bed.document)->text, QStringLiteral("Hi"));
    view.setTool(0);
    appGlobals.undoStack.clear();
    ToolKeyboard::setQuery(nullptr);
}

} // namespace

TEST(TextToolXvfb, TypedKeysReachTheTextAndTheCaretIsDrawnAtTheLineEnd)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("TextToolXvfb.*"));
}
