// The print dialog and the Print and Cut rings on a real X server: the "Print your design"
// dialog comes on the screen, Escape from outside cancels it and the view is as before; a
// screenshot of a shown view holds the red and blue rings on their targets. The test runs
// itself again under xvfb-run; skipped where xvfb-run, xdotool or import is missing.

#include "support/EditWindowBed.h"
#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"
#include "support/XvfbRun.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/PrintAndCutAlignment.h"

#include <gtest/gtest.h>

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <iostream>
#include <memory>

using testsupport::EditWindowBed;

namespace {

// Only the presence of this variable counts, not its value: inChild() tests it with
// qEnvironmentVariableIsSet, and the runner test at the end hands the same name to runUnderXvfb.
const char *const kChildVariable = "KF_EDITWINDOW_PRINT_XVFB_CHILD";
constexpr int kPollMs = 10;
// Serves twice: as the longest wait for the dialog to be exposed, and as the longest time the
// dialog may stay open after Escape.
constexpr int kGiveUpMs = 10000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

std::unique_ptr<CutSetting> lineLayer()
{
    auto layer = std::make_unique<CutSetting>();
    layer->paletteEntry->color = QColor(0, 0, 0);
    layer->paletteEntry->index = 1;
    layer->subLayers[0].type = CutType::Line;
    layer->priority = 1;
    return layer;
}

// The layer outlives the bed's document, whose shapes point at it.
struct LayerHolder
{
    std::unique_ptr<CutSetting> layer = lineLayer();
};

// The order of the bases matters: LayerHolder is built first and destroyed last. With the bases
// swapped, the layer would be freed while the document's shapes still point at it.
class PrintXvfbBed : public LayerHolder, public EditWindowBed
{
public:
    // The path leaves its unique_ptr before it goes to the document, so the returned pointer is
    // for looking at the shape, not for deleting it.
    Shape *add(std::unique_ptr<PathShape> path)
    {
        path->cutSetting = layer.get();
        Shape *s = path.release();
        document.addShape(s, false);
        return s;
    }
};

class EditWindowPrintXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no window is opened outside the
        // inner run; TearDown still runs.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (EditWindowPrintXvfbRun)";
    }
    // The alignment lives outside the fixture and was given pointers to shapes of a bed that is
    // gone by now, so it is cleared before another test can meet them.
    void TearDown() override { printAndCutAlignment().reset(); }
};

// The limits accept a nearly pure colour only: 255, 0, 0 passes, while the same red half mixed
// with a light background has green and blue well above 60.
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

} // namespace

TEST_F(EditWindowPrintXvfb, EscapeCancelsThePrintDialogAndNothingChanges)
{
    PrintXvfbBed bed;
    bed.add(fixtures::rect(10.0f, 10.0f, 50.0f, 30.0f));
    EditWindow &view = *bed.view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 5000));
    // Copies taken before printing, compared for exact equality once the dialog is gone.
    const QTransform before = view.viewTransform;
    const float zoom = view.zoom;
    const Point2 centre = view.viewCenter;

    QString title;
    bool escaped = false;
    QTimer poll;
    QElapsedTimer waiting;
    poll.setInterval(kPollMs);
    // printDesign() does not return while its modal dialog is open, so whatever acts on the dialog
    // has to run from this timer, inside the dialog's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QAbstractPrintDialog *>(QApplication::activeModalWidget());
        // Visible is not enough: the key goes through the X server, so the window must be exposed
        // there. The checks run from left to right, each guarding the pointer the next one uses.
        if (!dialog || !dialog->isVisible() || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()) {
            if (waiting.elapsed() > kGiveUpMs) {
                poll.stop();
                ADD_FAILURE() << "no print dialog came on the screen";
                // A dialog that exists but was never exposed is closed from here, or printDesign()
                // would block the test run.
                if (dialog)
                    dialog->done(-1);
            }
            return;
        }
        poll.stop();
        title = dialog->windowTitle();
        // Without a window argument xdotool types into whatever has the focus, so the focus is
        // moved first, and --sync waits until it has moved.
        EXPECT_EQ(testsupport::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                        QString::number(dialog->winId())}),
                  0);
        EXPECT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        escaped = true;
        // The dialog is the timer's context object: if it is destroyed before the time is up, the
        // callback is dropped and never touches a dead pointer.
        QTimer::singleShot(kGiveUpMs, dialog, [dialog] {
            ADD_FAILURE() << "the dialog stayed open after Escape";
            dialog->done(-1);
        });
    });
    poll.start();
    // Started after the poll, yet before its first timeout, which can only fire once printDesign()
    // runs an event loop.
    waiting.start();
    view.printDesign(true);

    EXPECT_TRUE(escaped);
    EXPECT_EQ(title, QStringLiteral("Print your design"));
    EXPECT_FALSE(view.printing);
    EXPECT_EQ(view.viewTransform, before);
    EXPECT_EQ(view.zoom, zoom);
    EXPECT_EQ(view.viewCenter, centre);
    view.hide();
}

TEST_F(EditWindowPrintXvfb, AShownViewDrawsBothRingsOnTheirTargets)
{
    PrintXvfbBed bed;
    Shape *first = bed.add(fixtures::rect(40.0f, 100.0f, 20.0f, 20.0f));
    Shape *second = bed.add(fixtures::rect(300.0f, 200.0f, 20.0f, 20.0f));
    testsupport::FakeProtocol protocol;
    protocol.reportedPosition.x = OptionalFloat{10.0f, true};
    protocol.reportedPosition.y = OptionalFloat{10.0f, true};
    PrintAndCutAlignment &alignment = printAndCutAlignment();
    alignment.setFirstTarget(first, &protocol);
    // Only x changes, so the two reported positions are (10, 10) and (200, 10).
    protocol.reportedPosition.x = OptionalFloat{200.0f, true};
    alignment.setSecondTarget(second, &protocol);
    ASSERT_TRUE(alignment.firstValid && alignment.secondValid);

    EditWindow &view = *bed.view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 5000));
    // repaint() paints at once and sync() pushes the result to the X server; import reads the
    // window from there.
    view.repaint();
    QGuiApplication::sync();
    const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString shotPath = dir + QStringLiteral("/editwindow_print_targets.png");
    ASSERT_EQ(QProcess::execute(QStringLiteral("import"),
                                {QStringLiteral("-window"), QString::number(view.winId()), shotPath}),
              0);
    std::cout << "screenshot: " << shotPath.toStdString() << std::endl;
    const QImage shot = QImage(shotPath).convertToFormat(QImage::Format_RGB32);
    // Equal sizes mean one screenshot pixel per view pixel, which the probes below need to use
    // view coordinates as pixel indices.
    ASSERT_EQ(shot.size(), view.size());

    // Each ring is inscribed in its target's square, whose outline the shapes draw over it
    // afterwards; the probes sit on the diagonals, clear of that outline.
    struct Ring
    {
        const char *which;
        Point2 centre;
        bool (*colour)(QRgb);
    };
    // The centres follow from the rectangles: 40 + 20 / 2 = 50 and 100 + 20 / 2 = 110 for the
    // first, 310 and 210 for the second.
    const Ring rings[] = {{"first", {50.0f, 110.0f}, isRed}, {"second", {310.0f, 210.0f}, isBlue}};
    // Half the 20 mm side, in pixels; m11 is the horizontal scale. At 2 px/mm the radius would be
    // 20 px.
    const double radius = 10.0 * view.viewTransform.m11();
    for (const Ring &r : rings) {
        SCOPED_TRACE(r.which);
        const QPointF c = view.mapToView(r.centre);
        // Moving d along both axes lands on the circle: for a radius of 20, d is 14.1, while the
        // square's corner lies 20 away on each axis.
        const double d = radius / std::sqrt(2.0);
        for (const QPointF &side : {QPointF(1, 1), QPointF(1, -1), QPointF(-1, 1), QPointF(-1, -1)}) {
            const QPoint probe(qRound(c.x() + side.x() * d), qRound(c.y() + side.y() * d));
            EXPECT_TRUE(r.colour(shot.pixel(probe))) << "at " << probe.x() << ", " << probe.y() << ": "
                                                     << std::hex << shot.pixel(probe);
        }
        // One radius beyond the ring, so a view flooded with the colour cannot pass.
        EXPECT_FALSE(r.colour(shot.pixel(qRound(c.x()), qRound(c.y() - 2.0 * radius))));
    }
    view.hide();
}

TEST(EditWindowPrintXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing() || QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        GTEST_SKIP() << "xvfb-run, xdotool or import is not installed (scripts/install-deps.sh installs them)";
    // The filter needs a dot right after EditWindowPrintXvfb, so it does not match this test's own
    // suite, EditWindowPrintXvfbRun, and the inner run does not start another.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("EditWindowPrintXvfb.*"));
}
