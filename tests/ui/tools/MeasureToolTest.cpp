// The measure tool and its read-out on an offscreen view: the Shift constraint of the dragged
// line, the hovered segment handed over once, the whole shape on release, nothing without a
// read-out, and the read-out's lengths in the display units.

#include "ui/tools/MeasureTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "support/EditWindowBed.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"
#include "ui/dialogs/MeasureToolDialog.h"
#include "ui/tools/UIToolSnapping.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::EditWindowBed;

Qt::KeyboardModifiers heldKeys = Qt::NoModifier;
Qt::KeyboardModifiers answerHeldKeys()
{
    return heldKeys;
}

class MeasureToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        heldKeys = Qt::NoModifier;
        ToolKeyboard::setQuery(&answerHeldKeys);
        // The points of the cases are exact; nothing may pull them aside.
        bed.prefs.setGridSnapEnabled(false);
        bed.prefs.setObjSnapEnabled(false);
        tool.dialog = &dialog;
    }
    void TearDown() override { ToolKeyboard::setQuery(nullptr); }

    // A 20 x 10 mm rectangle with its lower left corner on the origin, in the document.
    PathShape *addRectangle()
    {
        PathShape *raw = fixtures::rect(0.0f, 0.0f, 20.0f, 10.0f).release();
        bed.document.addShape(raw, false);
        return raw;
    }

    EditWindowBed bed;
    MeasureToolDialog dialog{nullptr};
    MeasureTool tool{bed.view.get()};
    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST(MeasureToolConstraint, ShiftSnapsTheLineToTheNearestOfEightDirections)
{
    struct Case
    {
        Point2 start;
        Point2 pointer;
        Point2 held;
    };
    const Case cases[] = {
        {{0, 0}, {10, 4}, {10, 0}},     // about 21.8 degrees: still horizontal
        {{0, 0}, {10, 5}, {10, 10}},    // about 26.6 degrees: diagonal
        {{0, 0}, {5, 10}, {10, 10}},    // about 63.4 degrees: still diagonal
        {{0, 0}, {4, 10}, {0, 10}},     // about 68.2 degrees: vertical
        {{0, 0}, {-10, -5}, {-10, -10}}, // the diagonal keeps the signs
        {{10, 10}, {20, 6}, {20, 10}},  // about the start, not the origin
        {{0, 0}, {0, 0}, {0, 0}},       // all three measures tie: unchanged
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.pointer.x << ", " << c.pointer.y << ")");
        const Point2 got = MeasureTool::constrainAbout(c.start, c.pointer);
        EXPECT_FLOAT_EQ(got.x, c.held.x);
        EXPECT_FLOAT_EQ(got.y, c.held.y);
    }
}

TEST_F(MeasureToolTest, AShiftDragShowsTheHeldLine)
{
    struct Case
    {
        Point2 pointer;
        Point2 end;
        const char *length;
    };
    const Case cases[] = {{{10, 4}, {10, 0}, "Length: 10.00 mm"}, {{10, 5}, {10, 10}, "Length: 14.14 mm"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.pointer.x << ", " << c.pointer.y << ")");
        heldKeys = Qt::NoModifier;
        tool.mousePress({0, 0});
        heldKeys = Qt::ShiftModifier;
        recorder.take();
        tool.mouseMove(c.pointer);
        EXPECT_FLOAT_EQ(tool.endPoint.x, c.end.x);
        EXPECT_FLOAT_EQ(tool.endPoint.y, c.end.y);
        EXPECT_EQ(dialog.mode(), MeasureToolDialog::Line);
        EXPECT_TRUE(dialog.readoutText().contains(QString::fromUtf8(c.length)))
            << dialog.readoutText().toStdString();
        EXPECT_EQ(recorder.take().size(), 1u);
        tool.mouseRelease(c.pointer);
        EXPECT_FALSE(tool.dragging);
    }
}

TEST_F(MeasureToolTest, HoverHandsEachNewSegmentOverOnce)
{
    PathShape *rectangle = addRectangle();
    tool.mouseMove({10, 0}); // on the bottom edge
    ASSERT_EQ(tool.hoveredShape, rectangle);
    EXPECT_EQ(dialog.mode(), MeasureToolDialog::Segment);
    EXPECT_TRUE(dialog.readoutText().contains(QStringLiteral("20.00 mm"))) << dialog.readoutText().toStdString();
    const int bottom = tool.hoveredSegment;

    // Another read-out in between shows whether the same segment is handed over again.
    dialog.setLine({0, 0}, {1, 0});
    recorder.take();
    tool.mouseMove({12, 0});
    EXPECT_EQ(dialog.mode(), MeasureToolDialog::Line);
    EXPECT_TRUE(recorder.take().empty());

    tool.mouseMove({20, 5}); // on the right edge
    EXPECT_NE(tool.hoveredSegment, bottom);
    EXPECT_EQ(dialog.mode(), MeasureToolDialog::Segment);
    EXPECT_TRUE(dialog.readoutText().contains(QStringLiteral("10.00 mm"))) << dialog.readoutText().toStdString();
    EXPECT_EQ(recorder.take().size(), 1u);

    // Far from every outline the last hover stays.
    tool.mouseMove({100, 100});
    EXPECT_EQ(tool.hoveredShape, rectangle);

    tool.mousePress({100, 100});
    tool.mouseRelease({100, 100});
    EXPECT_EQ(dialog.mode(), MeasureToolDialog::WholeShape);
    const QString shown = dialog.readoutText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Width: 20.00 mm"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Height: 10.00 mm"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Outline length: 60.00 mm"))) << shown.toStdString();
}

TEST_F(MeasureToolTest, AReleaseWithoutAHoverClearsTheReadOut)
{
    tool.mousePress({0, 0});
    tool.mouseMove({5, 0});
    ASSERT_EQ(dialog.mode(), MeasureToolDialog::Line);
    tool.mouseRelease({5, 0});
    EXPECT_EQ(dialog.mode(), MeasureToolDialog::Nothing);
    EXPECT_TRUE(dialog.readoutText().isEmpty());
}

TEST_F(MeasureToolTest, WithoutAReadOutNothingHappens)
{
    addRectangle();
    tool.dialog = nullptr;
    recorder.take();
    tool.mouseMove({10, 0});
    tool.mousePress({10, 0});
    tool.mouseMove({10, 5});
    tool.mouseRelease({10, 5});
    EXPECT_EQ(tool.hoveredShape, nullptr);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(dialog.mode(), MeasureToolDialog::Nothing);
}

TEST_F(MeasureToolTest, TheReadOutShowsLengthsInTheDisplayUnits)
{
    struct Case
    {
        int unitKind;
        const char *length;
    };
    const Case cases[] = {
        {0, "Length: 4.00 mm"},
        {1, "Length: 4.00 mm"}, // mm/min speeds, lengths still in mm
        {2, "Length: 0.157 in"},
        {3, "Length: 0.157 in"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unitKind);
        appGlobals.displayUnits.setKind(c.unitKind);
        dialog.setLine({10, 4}, {10, 0});
        EXPECT_TRUE(dialog.readoutText().contains(QString::fromUtf8(c.length))) << dialog.readoutText().toStdString();
    }
}

TEST_F(MeasureToolTest, TheHoveredSegmentIsDrawnApartFromItsOutline)
{
    addRectangle();
    tool.mouseMove({10, 0}); // the bottom edge
    const auto drawn = [this] {
        QImage image(bed.view->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        tool.draw(&painter, bed.view->viewTransform);
        return image;
    };
    const auto pixelAt = [this](const QImage &image, Point2 scene) {
        return image.pixel(bed.view->viewTransform.map(scene.toQPointF()).toPoint());
    };
    // Over white the hovered segment keeps full red and blue with little green; the rest of
    // the outline keeps full green with some red and blue.
    const auto isSegmentColour = [](QRgb c) { return qRed(c) > 240 && qBlue(c) > 240 && qGreen(c) < 100; };
    const auto isOutlineColour = [](QRgb c) { return qGreen(c) > 240 && qRed(c) < 200 && qRed(c) > 100; };

    QImage image = drawn();
    EXPECT_TRUE(isSegmentColour(pixelAt(image, {10, 0})));
    EXPECT_TRUE(isOutlineColour(pixelAt(image, {20, 5})));
    EXPECT_TRUE(isOutlineColour(pixelAt(image, {10, 10})));
    EXPECT_EQ(pixelAt(image, {10, 5}), qRgb(255, 255, 255));

    // A drag draws only its line.
    tool.mousePress({0, 5});
    tool.mouseMove({40, 5});
    image = drawn();
    EXPECT_TRUE(isSegmentColour(pixelAt(image, {30, 5})));
    EXPECT_EQ(pixelAt(image, {10, 0}), qRgb(255, 255, 255));
}
