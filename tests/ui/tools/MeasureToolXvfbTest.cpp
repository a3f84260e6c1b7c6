// The measure tool on a real view under an X server: a drag made with xdotool from (10, 4) to
// (10, 0) mm reaches the read-out through the view's own input dispatch and shows its length
// in millimetres and in inches, and Escape from the X server closes the read-out. The test
// runs itself again under xvfb-run; it is skipped where xvfb-run or xdotool is not installed.

#include "support/EditWindowBed.h"
#include "support/XvfbRun.h"

#include "core/AppGlobals.h"
#include "ui/dialogs/MeasureToolDialog.h"
#include "ui/tools/MeasureTool.h"
#include "ui/tools/ToolCatalogue.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

namespace {

const char *const kChildVariable = "KF_MEASURE_XVFB_CHILD";
constexpr int kWaitMs = 10000;

QString windowPoint(double v)
{
    return QString::number(std::lround(v));
}

// Presses at `from`, moves to `to` and lets go, all from outside the program, each step taken
// once the view has seen the one before. Before the button goes up (the release hands the
// read-out the hovered shape instead) the read-out must show `shown`.
void dragFromOutside(EditWindow &view, MeasureTool &tool, const MeasureToolDialog &dialog, QPointF from, QPointF to,
                     const QString &shown)
{
    const QString window = QString::number(view.winId());
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                                    window, windowPoint(from.x()), windowPoint(from.y())}),
              0);
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(tool.dragging, kWaitMs);
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                                    window, windowPoint(to.x()), windowPoint(to.y())}),
              0);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.readoutText().contains(shown), kWaitMs);
    EXPECT_FLOAT_EQ(tool.endPoint.x, 10.0f);
    EXPECT_FLOAT_EQ(tool.endPoint.y, 0.0f);
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!tool.dragging, kWaitMs);
}

void runUnderTheXServer()
{
    testsupport::EditWindowBed bed;
    // Whole millimetres: the pixels xdotool reaches land on the mm points of the drag.
    bed.prefs.setGridSnapEnabled(true);
    bed.prefs.setGridSnap(1.0f);
    bed.prefs.setObjSnapEnabled(false);
    EditWindow &view = *bed.view;
    view.move(0, 0);
    view.setTool(ToolCatalogue::kMeasureId);
    auto *tool = dynamic_cast<MeasureTool *>(view.tool.get());
    ASSERT_NE(tool, nullptr);
    MeasureToolDialog dialog(&view);
    tool->dialog = &dialog;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kWaitMs));
    view.updateTransform();
    dialog.show();
    dialog.move(view.width() + 100, 50);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));

    struct Case
    {
        int unitKind;
        const char *length;
    };
    const Case cases[] = {{0, "4.00"}, {2, "0.157"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        appGlobals.displayUnits.setKind(c.unitKind);
        dragFromOutside(view, *tool, dialog, view.mapToView(Point2(10.0f, 4.0f)),
                        view.mapToView(Point2(10.0f, 0.0f)), QStringLiteral("Length: ") + QLatin1String(c.length));
        EXPECT_FLOAT_EQ(tool->startPoint.x, 10.0f);
        EXPECT_FLOAT_EQ(tool->startPoint.y, 4.0f);
    }

    ASSERT_EQ(testsupport::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                    QString::number(dialog.winId())}),
              0);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isActiveWindow(), kWaitMs);
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kWaitMs);
}

} // namespace

TEST(MeasureToolXvfb, AnOutsideDragShowsItsLengthAndEscapeClosesTheReadOut)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MeasureToolXvfb.*"));
}
