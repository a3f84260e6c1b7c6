// Swap X/Y in the gantry device settings dialog: the orientation chooser, the origin corner a
// quarter turn on, the exchanged X and Y fields, and what reaches the device at once or on OK.

#include "ui/dialogs/DeviceSettingsBed.h"

#include "support/ModalWatch.h"
#include "ui/dialogs/PortraitToLandscapeChooser.h"
#include "ui/dialogs/Ui_PortraitToLandscapeChooser.h"
#include "ui/widgets/CornerWidget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <functional>

using testsupport::DeviceSettingsBed;

namespace {

// Drives the dialog by clicking its widgets, then reads the outcome from the form's fields, from
// the values held by bed.device, and from the pictures on the chooser's buttons. The dialog tests
// fill bed.device first and call bed.open() after that. Turning the swap on goes through
// clickSwap, which answers the modal chooser; turning it off is a plain click on the check box.
// Corners from the form and from the pictures are both expressed as Corner values, so one set of
// constants serves for all comparisons. The last two tests use the chooser by itself, without the
// settings dialog.
enum class Answer { Clockwise, CounterClockwise, Original, Cancel };

// Clicks Swap X/Y and answers the chooser.
void clickSwap(DeviceSettingsBed &bed, Answer answer)
{
    // Set up before the click, because the chooser has to be answered while that click is still
    // being handled. Keeping the result in a named local holds it until the function ends.
    auto watch = testsupport::onModal([answer](QWidget *w) {
        auto *chooser = qobject_cast<PortraitToLandscapeChooser *>(w);
        // A failed ASSERT here leaves only the lambda; the test that called clickSwap carries on.
        ASSERT_NE(chooser, nullptr);
        Ui_PortraitToLandscapeChooser &f = *chooser->ui();
        // Cancel shares the last branch with Original, so it also presses pbOrig; the two differ
        // only in the button that closes the chooser.
        if (answer == Answer::Clockwise)
            f.pbCW->click();
        else if (answer == Answer::CounterClockwise)
            f.pbCCW->click();
        else
            f.pbOrig->click();
        f.buttonBox->button(answer == Answer::Cancel ? QDialogButtonBox::Cancel
                                                     : QDialogButtonBox::Ok)->click();
    });
    // click() toggles the box and emits clicked as a user's press does, whereas setChecked() would
    // emit only toggled.
    bed.ui().cbSwapXYOutput->click();
}

// A horizontal and a vertical CornerWidget code; the defaulted comparison is what lets EXPECT_EQ
// take whole corners.
struct Corner
{
    int h, v;
    bool operator==(const Corner &) const = default;
};

Corner shownCorner(DeviceSettingsBed &bed)
{
    Corner c{};
    bed.ui().cwOrigin->getCorner(c.h, c.v);
    return c;
}

// The four corners stand in the order a clockwise quarter turn visits them: bottom left, top left,
// top right, bottom right, and round to bottom left.
constexpr Corner kBL{CornerWidget::kLeft, CornerWidget::kBottom};
constexpr Corner kTL{CornerWidget::kLeft, CornerWidget::kTop};
constexpr Corner kTR{CornerWidget::kRight, CornerWidget::kTop};
constexpr Corner kBR{CornerWidget::kRight, CornerWidget::kBottom};

// Call before open(). Width and height differ, as do the finish X and Y, so an exchange that did
// not happen shows up in the values. Finish X is 500, above the height of 400, so that it meets
// the limit once it moves to Y.
void landscapeBed(DeviceSettingsBed &bed)
{
    bed.grbl();
    bed.device.Width = 600.0f;
    bed.device.Height = 400.0f;
    bed.device.setFloat(QStringLiteral("UserFinishX"), 500.0f);
    bed.device.setFloat(QStringLiteral("UserFinishY"), 0.0f);
}

// Tells whether the device holds a stored portrait corner. The code is written out even when none
// is found, so the return value decides whether it means anything.
bool hasPortraitOrigin(const DeviceDefinition &d, int32_t *code = nullptr)
{
    int32_t v = -1;
    const bool found = d.getInt(QStringLiteral("PortraitDeviceOrigin"), v);
    if (code)
        *code = v;
    return found;
}

// Where the picture's origin mark (its red) lies: which half across and which half down.
Corner redCorner(const QImage &image)
{
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts only mostly opaque, clearly red pixels, so faint edge pixels and other
            // colours do not pull the average.
            if (c.alpha() > 128 && c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                sx += x;
                sy += y;
                n += 1;
            }
        }
    // Without a red pixel there is no average to take, and the division below would be by zero.
    if (n == 0)
        return {-1, -1};
    // The average position decides the half: in an image 100 wide, a mean x of 30 is below 50 and
    // gives left. Image rows count downwards, so a small mean y is the top. A mean exactly on the
    // middle counts as right or bottom.
    return {sx / n < image.width() / 2.0 ? CornerWidget::kLeft : CornerWidget::kRight,
            sy / n < image.height() / 2.0 ? CornerWidget::kTop : CornerWidget::kBottom};
}

} // namespace

TEST(SwapXY, TurnsThePortraitMachineAndBackAgain)
{
    DeviceSettingsBed bed;
    landscapeBed(bed);
    bed.open();
    Ui_DeviceSettingsDialog &f = bed.ui();
    // Typed into the form after opening, so the exchange has to work on what the fields show. The
    // opposite signs also reveal whether a sign is changed on the way.
    f.sbProcessOffsetX->setValue(5.0);
    f.sbProcessOffsetY->setValue(-2.0);
    ASSERT_EQ(shownCorner(bed), kBL);
    ASSERT_DOUBLE_EQ(f.sbFinishPosX->value(), 500.0);

    clickSwap(bed, Answer::Clockwise);
    EXPECT_TRUE(f.cbSwapXYOutput->isChecked());
    EXPECT_DOUBLE_EQ(f.sbPageWidth->value(), 400.0);
    EXPECT_DOUBLE_EQ(f.sbPageHeight->value(), 600.0);
    EXPECT_EQ(shownCorner(bed), kTL);
    int32_t code = -1;
    EXPECT_TRUE(hasPortraitOrigin(bed.device, &code)) << "stored at once, before OK";
    // 0 stands for bottom left, the corner before the turn, not the top left that the form shows
    // by now.
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(f.sbProcessOffsetX->value(), -2.0);
    EXPECT_DOUBLE_EQ(f.sbProcessOffsetY->value(), 5.0);
    // The finish Y field still ends at the device's height.
    EXPECT_DOUBLE_EQ(f.sbFinishPosX->value(), 0.0);
    // The 500 from X lands here and is cut to 400, although the page height field already reads
    // 600.
    EXPECT_DOUBLE_EQ(f.sbFinishPosY->value(), 400.0);
    EXPECT_FLOAT_EQ(bed.device.Width, 600.0f) << "the device itself waits for OK";

    bed.ui().cbSwapXYOutput->click(); // off: no chooser
    EXPECT_FALSE(f.cbSwapXYOutput->isChecked());
    EXPECT_DOUBLE_EQ(f.sbPageWidth->value(), 600.0);
    EXPECT_DOUBLE_EQ(f.sbPageHeight->value(), 400.0);
    EXPECT_EQ(shownCorner(bed), kBL);
    // The cut is not undone: X gets back the 400 that Y held, not the original 500.
    EXPECT_DOUBLE_EQ(f.sbFinishPosX->value(), 400.0);

    clickSwap(bed, Answer::Clockwise);
    f.buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_FLOAT_EQ(bed.device.Width, 400.0f);
    EXPECT_FLOAT_EQ(bed.device.Height, 600.0f);
    // Top left is saved as no mirroring in X and mirroring in Y.
    EXPECT_FALSE(bed.device.MirrorX);
    EXPECT_TRUE(bed.device.MirrorY);
    bool swapped = false;
    EXPECT_TRUE(bed.device.getBool(QStringLiteral("SwapXYOutput"), swapped));
    EXPECT_TRUE(swapped);
}

TEST(SwapXY, OriginalOrCancelLeavesTheFormAsItWas)
{
    for (Answer answer : {Answer::Original, Answer::Cancel}) {
        SCOPED_TRACE(answer == Answer::Original ? "Original" : "Cancel");
        DeviceSettingsBed bed;
        landscapeBed(bed);
        bed.open();
        clickSwap(bed, answer);
        // The click itself ticks the box, so finding it clear means the dialog took the tick back.
        EXPECT_FALSE(bed.ui().cbSwapXYOutput->isChecked());
        EXPECT_DOUBLE_EQ(bed.ui().sbPageWidth->value(), 600.0);
        EXPECT_DOUBLE_EQ(bed.ui().sbPageHeight->value(), 400.0);
        EXPECT_EQ(shownCorner(bed), kBL);
        EXPECT_FALSE(hasPortraitOrigin(bed.device));
        EXPECT_FALSE(bed.dialog->hasChanges());
    }
}

TEST(SwapXY, EveryCornerMovesAQuarterTurnEitherWay)
{
    struct Case
    {
        const char *name;
        bool mirrorX, mirrorY;
        // Taken from the corner before the turn, hence one code per row for both directions.
        int code; // the stored portrait corner
        Corner clockwise, counterClockwise;
    };
    // Each row's clockwise corner is the next row's starting corner, and its counter-clockwise
    // corner the previous row's. Top left, for example, has only mirrorY set and code 1, and goes
    // to top right or to bottom left.
    const Case cases[] = {
        {"bottom left", false, false, 0, kTL, kBR},
        {"top left", false, true, 1, kTR, kBL},
        {"top right", true, true, 2, kBR, kTL},
        {"bottom right", true, false, 3, kBL, kTR},
    };
    for (const Case &c : cases) {
        for (Answer answer : {Answer::Clockwise, Answer::CounterClockwise}) {
            SCOPED_TRACE(std::string(c.name)
                         + (answer == Answer::Clockwise ? ", clockwise" : ", counter-clockwise"));
            DeviceSettingsBed bed;
            landscapeBed(bed);
            bed.device.MirrorX = c.mirrorX;
            bed.device.MirrorY = c.mirrorY;
            bed.open();
            const Corner before = shownCorner(bed);
            clickSwap(bed, answer);
            EXPECT_EQ(shownCorner(bed), answer == Answer::Clockwise ? c.clockwise : c.counterClockwise);
            int32_t code = -1;
            EXPECT_TRUE(hasPortraitOrigin(bed.device, &code));
            EXPECT_EQ(code, c.code);
            // Nothing asks for a direction on the way back; the same click has to undo either
            // turn.
            bed.ui().cbSwapXYOutput->click();
            EXPECT_EQ(shownCorner(bed), before) << "off again: the portrait corner";
        }
    }
}

TEST(SwapXY, OffWithoutAStoredPortraitCornerIsBottomLeft)
{
    DeviceSettingsBed bed;
    landscapeBed(bed);
    bed.device.setBool(QStringLiteral("SwapXYOutput"), true);
    // Both mirrors put the origin top right. A quarter turn from there would give bottom right or
    // top left, so the bottom left expected below cannot come from turning the corner back.
    bed.device.MirrorX = true;
    bed.device.MirrorY = true;
    bed.open();
    ASSERT_TRUE(bed.ui().cbSwapXYOutput->isChecked());
    bed.ui().cbSwapXYOutput->click();
    EXPECT_EQ(shownCorner(bed), kBL);
    // Width and height are still exchanged without a stored corner: 600 by 400 becomes 400 wide.
    EXPECT_DOUBLE_EQ(bed.ui().sbPageWidth->value(), 400.0);
}

TEST(SwapXY, TheUserOriginIsExchangedAndWrittenOnlyWhereTheDeviceHadOne)
{
    for (bool hadOrigin : {true, false}) {
        SCOPED_TRACE(hadOrigin ? "with a user origin" : "without");
        DeviceSettingsBed bed;
        landscapeBed(bed);
        bed.protocol.answers[QStringLiteral("SupportsUserOrigin")] = true;
        bed.device.isStreaming = true;
        if (hadOrigin) {
            bed.device.setFloat(QStringLiteral("UserOriginX"), 10.0f);
            bed.device.setFloat(QStringLiteral("UserOriginY"), 20.0f);
        }
        bed.open();
        clickSwap(bed, Answer::CounterClockwise);
        bed.ui().buttonBox->button(QDialogButtonBox::Ok)->click();
        float x = -1.0f, y = -1.0f;
        // Without an origin beforehand, neither parameter may exist after OK, so the swap must not
        // create them.
        EXPECT_EQ(bed.device.getFloat(QStringLiteral("UserOriginX"), x), hadOrigin);
        EXPECT_EQ(bed.device.getFloat(QStringLiteral("UserOriginY"), y), hadOrigin);
        if (hadOrigin) {
            EXPECT_FLOAT_EQ(x, 20.0f);
            EXPECT_FLOAT_EQ(y, 10.0f);
        }
    }
}

TEST(PortraitToLandscapeChooserForm, ButtonsAreOneChoiceWithTheirTextsAsTips)
{
    PortraitToLandscapeChooser chooser;
    Ui_PortraitToLandscapeChooser &f = *chooser.ui();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Choose Orientation"));
    EXPECT_EQ(chooser.size(), QSize(541, 234));
    EXPECT_EQ(f.pbOrig->minimumSize(), QSize(70, 130));
    EXPECT_EQ(f.pbCW->minimumSize(), QSize(130, 70));
    // Set before show(), since the button checked on opening is expected to follow it.
    chooser.rotation = PortraitToLandscapeChooser::kCounterClockwise;
    chooser.show();
    EXPECT_TRUE(f.pbCCW->isChecked());
    EXPECT_FALSE(f.pbOrig->isChecked());
    EXPECT_EQ(f.pbCW->toolTip(), QStringLiteral("Clockwise 90"));
    EXPECT_TRUE(f.pbCW->text().isEmpty());

    struct Step
    {
        QPushButton *button;
        int rotation;
    };
    // pbCW and pbOrig are each clicked twice in a row: the second click must leave the button
    // checked and the rotation as it was.
    const Step steps[] = {{f.pbCW, 1}, {f.pbCW, 1}, {f.pbOrig, 0}, {f.pbOrig, 0}, {f.pbCCW, -1}};
    for (const Step &s : steps) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(chooser.rotation, s.rotation);
        EXPECT_EQ(f.pbOrig->isChecked(), s.rotation == 0);
        EXPECT_EQ(f.pbCW->isChecked(), s.rotation == 1);
        EXPECT_EQ(f.pbCCW->isChecked(), s.rotation == -1);
    }
}

TEST(PortraitToLandscapeChooserForm, PicturesShowTheMachineMirroredAndTurned)
{
    struct Case
    {
        bool mirrorX, mirrorY;
        Corner original, clockwise, counterClockwise;
    };
    // The corners follow the same turning rule as the origin on the form: mirrored in X, the mark
    // starts bottom right, goes to bottom left clockwise and to top right counter-clockwise.
    const Case cases[] = {
        {false, false, kBL, kTL, kBR},
        {true, false, kBR, kBL, kTR},
        {false, true, kTL, kTR, kBL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.mirrorX << c.mirrorY);
        PortraitToLandscapeChooser chooser;
        // The mirror flags are given before show(), and the icons are read only after it.
        chooser.mirrorX = c.mirrorX;
        chooser.mirrorY = c.mirrorY;
        chooser.show();
        Ui_PortraitToLandscapeChooser &f = *chooser.ui();
        const auto picture = [](QPushButton *b) {
            return b->icon().pixmap(b->iconSize()).toImage();
        };
        const QImage orig = picture(f.pbOrig);
        ASSERT_FALSE(orig.isNull());
        EXPECT_LT(orig.width(), orig.height()) << "portrait";
        // A quarter turn exchanges the icon's width and height.
        EXPECT_EQ(f.pbCW->iconSize(), f.pbOrig->iconSize().transposed());
        EXPECT_EQ(redCorner(orig), c.original);
        EXPECT_EQ(redCorner(picture(f.pbCW)), c.clockwise);
        EXPECT_EQ(redCorner(picture(f.pbCCW)), c.counterClockwise);
    }
}
