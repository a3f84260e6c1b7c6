// The Adjust Image dialog on a bitmap of its own, offscreen: the slider mapping and the spin
// boxes' debounce, the interval and mode fields, the library link, what finishing records, the
// before/after preview and the dialog's place.
#include "ui/image/AdjustImageDialog.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "document/shapes/BitmapShape.h"
#include "support/FakeProtocol.h"
#include "support/LibraryFixtures.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/image/Ui_AdjustImageDialog.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Upper limit for a wait, in milliseconds. The wait ends as soon as its condition holds, so a
// large value costs time only when a test fails.
constexpr int kWaitMs = 3000;
// Turns dots per inch into a line interval in millimetres: 500 DPI is 25.4 / 500 = 0.0508 mm.
constexpr float kMmPerInch = 25.4f;

// What the dialog may touch: the layer's image options and the bitmap's adjustments.
struct Values
{
    int mode;
    bool negative;
    float interval, dpi, cells, angle;
    QString link;
    float contrast, brightness, gamma, amount;
    int radius;

    // The values are listed in the order of the members, which the brace initialisation relies on.
    // A new field has to be added to the struct, here and in operator==, or a change to it goes
    // unnoticed.
    static Values of(CutSetting &layer, const BitmapShape &b)
    {
        return {layer.ditherMode, layer.negative, layer.mainSubLayer().interval, layer.dpi, layer.cellsPerInch,
                layer.halftoneAngle, layer.LinkPath, b.contrast, b.brightness, b.gamma, b.enhanceAmount,
                b.enhanceRadius};
    }
    // Floats are compared exactly on purpose: restoring has to bring back the very same value, not
    // one that went through a slider or a rounded spin box.
    bool operator==(const Values &o) const
    {
        return mode == o.mode && negative == o.negative && interval == o.interval && dpi == o.dpi
               && cells == o.cells && angle == o.angle && link == o.link && contrast == o.contrast
               && brightness == o.brightness && gamma == o.gamma && amount == o.amount && radius == o.radius;
    }
};

// A dialog whose held keys the test chooses.
class KeyedDialog : public AdjustImageDialog
{
public:
    Qt::KeyboardModifiers held = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers heldModifiers() const override { return held; }
};

// An image layer and a 50 x 25 mm bitmap of 64 x 32 pixels that points at it. The dialog writes to
// both while it is open, so the tests read the layer and the bitmap directly to see what was
// applied or put back.
class AdjustImageDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        layer.mainSubLayer().type = CutType::Image;
        // Interval and DPI agree at the start: 25.4 / 254 = 0.1 mm.
        layer.mainSubLayer().interval = 0.1f;
        layer.dpi = 254.0f;
        layer.ditherMode = 3;
        bitmap = makeBitmap(50.0f, 25.0f, 64, 32);
    }
    // The library is global, so entries added by one test would still be there for the next. The
    // preferences object is a local of the test body and is already gone when this runs.
    void TearDown() override
    {
        appGlobals.cutLibrary.clear();
        appGlobals.prefs = nullptr;
    }

    std::unique_ptr<BitmapShape> makeBitmap(float w, float h, int px, int py)
    {
        auto b = std::make_unique<BitmapShape>();
        // A grey ramp from left to right: 64 columns in steps of 4 run from 0 to 252. More than 64
        // columns would go past 255 and wrap round to black.
        QImage pixels(px, py, QImage::Format_Grayscale8);
        for (int y = 0; y < py; ++y)
            for (int x = 0; x < px; ++x)
                pixels.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
        b->setImage(pixels, false, false, false, nullptr);
        // The box is written after setImage, so it is w by h millimetres whatever size the image
        // itself brought along.
        b->halfWidth = w / 2;
        b->halfHeight = h / 2;
        b->width = w;
        b->height = h;
        // Every bitmap made here shares the fixture's layer, so a dialog on one of them changes
        // the settings of the others too.
        b->cutSetting = &layer;
        return b;
    }
    // The protocol goes in before the bitmap, because what the fields show after SetBitmap depends
    // on the device, such as the smallest interval and the number of modes.
    void open(AdjustImageDialog &d, Protocol *protocol = nullptr, BitmapShape *other = nullptr)
    {
        d.protocol = protocol;
        d.SetBitmap(other ? other : bitmap.get());
    }
    // A failed ASSERT leaves only this helper, so after a timeout the calling test still runs on
    // to its own checks.
    static void waitIdle(AdjustImageDialog &d)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.debouncePending(); }, kWaitMs));
    }
    // Reads the fixture's own bitmap, in the dialog's units, and so tells nothing about another
    // bitmap passed to open().
    float prop(int id) const
    {
        float v = 0;
        bitmap->getFloatProperty(id, v);
        return v;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    // Declared before bitmap, which points to it, so it is destroyed after it.
    CutSetting layer;
    std::unique_ptr<BitmapShape> bitmap;
};

} // namespace

TEST_F(AdjustImageDialogTest, SlidersAreTheMastersAndSpinBoxesWaitForTheDebounce)
{
    AdjustImageDialog d;
    open(d);
    Ui_AdjustImageDialog *f = d.form();

    struct GammaCase { int slider; float gamma; };
    // The points fit two slopes that meet at slider 40: below it a step is 0.025 (39 gives 0.975),
    // above it 0.05 (41 gives 1.05, and 80 gives 1 + 40 x 0.05 = 3). Testing both sides of 40
    // catches a mix-up of the two.
    for (const GammaCase c : {GammaCase{39, 0.975f}, {40, 1.0f}, {41, 1.05f}, {80, 3.0f}}) {
        SCOPED_TRACE(c.slider);
        f->hsGamma->setValue(c.slider);
        EXPECT_FLOAT_EQ(prop(BitmapShape::GammaProperty), c.gamma);
        EXPECT_NEAR(f->sbGamma->value(), double(c.gamma), 1e-6);
    }
    f->hsGamma->setValue(40);

    // A spin box moves its slider only when its timer fires; what is applied is the slider's.
    struct BoxCase
    {
        const char *what;
        std::function<void()> type;
        QSlider *slider;
        int position;
        int property;
        float applied;
    };
    // Each typed value is one its slider cannot hold. Gamma 4 stops at the slider's end, 80, which
    // is 3.0; amount 355 goes to position 36 in steps of ten and is applied as 360; contrast 90
    // stops at 70.
    const BoxCase cases[] = {
        {"gamma 4", [&] { f->sbGamma->setValue(4.0); }, f->hsGamma, 80, BitmapShape::GammaProperty, 3.0f},
        {"amount 355", [&] { f->sbEnhanceAmount->setValue(355); }, f->hsEnhanceAmount, 36,
         BitmapShape::EnhanceAmountProperty, 360.0f},
        {"contrast 90", [&] { f->sbContrast->setValue(90); }, f->hsContrast, 70, BitmapShape::ContrastProperty, 70.0f},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = c.slider->value();
        c.type();
        EXPECT_TRUE(d.debouncePending());
        // Until the timer fires, the slider still has its old position.
        EXPECT_EQ(c.slider->value(), before);
        waitIdle(d);
        EXPECT_EQ(c.slider->value(), c.position);
        EXPECT_FLOAT_EQ(prop(c.property), c.applied);
    }
    EXPECT_EQ(f->sbContrast->value(), 70); // the limit, shown

    // Typing a burst renders once, after the pause; Enter applies without waiting.
    const int renders = d.processedRenders();
    // Three changes with no wait between them: each keeps the render pending, and only the last
    // value, -12, is applied.
    f->sbBrightness->setValue(1);
    f->sbBrightness->setValue(12);
    f->sbBrightness->setValue(-12);
    EXPECT_EQ(d.processedRenders(), renders);
    waitIdle(d);
    EXPECT_EQ(d.processedRenders(), renders + 1);
    EXPECT_FLOAT_EQ(prop(BitmapShape::BrightnessProperty), -12.0f);

    f->sbContrast->setValue(-20);
    ASSERT_TRUE(d.debouncePending());
    // The signal is emitted by hand in place of the Enter key. The value must be there at once,
    // and nothing may stay pending that would apply it a second time.
    emit f->sbContrast->editingFinished();
    EXPECT_EQ(f->hsContrast->value(), -20);
    EXPECT_FLOAT_EQ(prop(BitmapShape::ContrastProperty), -20.0f);
    EXPECT_FALSE(d.debouncePending());
}

TEST_F(AdjustImageDialogTest, IntervalDpiAndModeFollowTheDevice)
{
    {
        AdjustImageDialog d;
        open(d);
        d.form()->sbImgDPI->setValue(500.0);
        // The layer gets the exact 25.4 / 500 = 0.0508, while the box shows it rounded to three
        // decimals as 0.051.
        EXPECT_FLOAT_EQ(layer.mainSubLayer().interval, kMmPerInch / 500.0f);
        EXPECT_DOUBLE_EQ(d.form()->sbImgInterval->value(), 0.051);
        // Cancelling puts the interval back, so it does not leak into the cases below through the
        // shared layer.
        d.reject();
    }

    // An interval of 0.01 is below what a device that is not a galvo gets, so it is raised to 0.02
    // there and kept on a galvo, which also offers two more modes.
    struct Case { bool galvo; float shown; int modes; };
    for (const Case c : {Case{false, 0.02f, 10}, Case{true, 0.01f, 12}}) {
        SCOPED_TRACE(c.galvo);
        layer.mainSubLayer().interval = 0.01f;
        testsupport::FakeProtocol protocol;
        protocol.galvo = c.galvo;
        // Declared after the protocol it points to, so the dialog is destroyed first.
        AdjustImageDialog d;
        open(d, &protocol);
        EXPECT_FLOAT_EQ(float(d.form()->sbImgInterval->value()), c.shown);
        EXPECT_FLOAT_EQ(layer.mainSubLayer().interval, c.shown); // written at once
        EXPECT_EQ(d.form()->cbImgMode->count(), c.modes);
        d.reject();
        // The raise made merely by opening is undone by a cancel as well.
        EXPECT_FLOAT_EQ(layer.mainSubLayer().interval, 0.01f);
    }

    // The halftone fields are live only in halftone mode.
    AdjustImageDialog d;
    open(d);
    for (int mode = 0; mode < 10; ++mode) {
        d.form()->cbImgMode->setCurrentIndex(mode);
        EXPECT_EQ(layer.ditherMode, mode);
        // Mode 7 is the halftone mode; the loop passes through it and on, so the fields have to go
        // live and then dead again.
        EXPECT_EQ(d.form()->sbHalftoneCells->isEnabled(), mode == 7) << mode;
        EXPECT_EQ(d.form()->sbHalftoneAngle->isEnabled(), mode == 7) << mode;
        EXPECT_EQ(d.form()->cbImgMode->toolTip(), CutSetting::ditherModeDescription(mode));
    }
}

TEST_F(AdjustImageDialogTest, LinkedLayerShowsItsEntryUntilUnlinked)
{
    CutSetting entrySetting;
    entrySetting.mainSubLayer().type = CutType::Image;
    // The label puts the fourth argument before the third, hence "a > b > c" from "a", "c", "b".
    CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry("a", -1.0f, "c", "b", entrySetting, false);
    // Both the entry and the link have to be in place before open(), where the dialog works out
    // whether the layer is linked.
    layer.LinkPath = entry->linkPath();

    AdjustImageDialog d;
    open(d);
    Ui_AdjustImageDialog *f = d.form();
    EXPECT_TRUE(d.linked);
    EXPECT_FALSE(f->groupBox->isEnabled());
    EXPECT_EQ(f->lblLinkPath->text(), QStringLiteral("Linked to: a > b > c"));
    // isHidden() is asked instead of isVisible(), because the dialog is never shown here and
    // isVisible() would be false for all of its widgets.
    EXPECT_FALSE(f->lblLinkPath->isHidden());
    EXPECT_FALSE(f->pbUnlink->isHidden());

    QTest::mouseClick(f->pbUnlink, Qt::LeftButton);
    EXPECT_FALSE(d.linked);
    EXPECT_TRUE(f->groupBox->isEnabled());
    EXPECT_TRUE(f->lblLinkPath->isHidden());
    EXPECT_TRUE(f->pbUnlink->isHidden());
    d.accept();
    // An empty kept path is how the dialog reports that the user cut the link.
    EXPECT_TRUE(d.keptLinkPath.isEmpty());
    EXPECT_EQ(layer.LinkPath, entry->linkPath()); // put back; the caller records the cut
}

TEST_F(AdjustImageDialogTest, FinishRestoresAndRecordsWhatWasApplied)
{
    // Values the sliders cannot show stay as they are on a plain OK.
    bitmap->contrast = 0.9f;
    bitmap->gamma = 3.5f;
    layer.halftoneAngle = 22.55f;
    // Taken before a dialog is opened; the first two blocks both have to return to it after OK,
    // since accept() puts the layer and bitmap back and leaves the results in the kept fields.
    const Values atOpen = Values::of(layer, *bitmap);
    {
        AdjustImageDialog d;
        open(d);
        d.accept();
        EXPECT_EQ(Values::of(layer, *bitmap), atOpen);
        // The bitmap's 0.9 is 90 in the dialog's units, past the slider's 70. Getting 90 back
        // shows that an untouched control does not pass its limited position on, and the same goes
        // for gamma 3.5 over a slider that ends at 3.0.
        EXPECT_FLOAT_EQ(d.keptContrast, 90.0f);
        EXPECT_FLOAT_EQ(d.keptGamma, 3.5f);
        EXPECT_FLOAT_EQ(d.keptHalftoneAngle, 22.55f);
        EXPECT_FLOAT_EQ(d.keptInterval, 0.1f);
        EXPECT_FLOAT_EQ(d.keptDpi, 254.0f);
    }
    // The interval behind the DPI box, not its three-decimal display.
    {
        AdjustImageDialog d;
        open(d);
        d.form()->sbImgDPI->setValue(500.0);
        d.form()->hsBrightness->setValue(15);
        d.accept();
        EXPECT_EQ(Values::of(layer, *bitmap), atOpen);
        // Taking the box's display would record 0.051 here instead of 0.0508.
        EXPECT_FLOAT_EQ(d.keptInterval, kMmPerInch / 500.0f);
        EXPECT_FLOAT_EQ(d.keptDpi, 500.0f);
        EXPECT_FLOAT_EQ(d.keptBrightness, 15.0f);
    }
    // A link whose library is not loaded survives a mode change.
    layer.LinkPath = QStringLiteral("Nowhere|3|Engrave");
    {
        AdjustImageDialog d;
        open(d);
        // No entry answers to this path, so the fields stay open for editing although the layer
        // has a link.
        EXPECT_TRUE(d.form()->groupBox->isEnabled());
        d.form()->cbImgMode->setCurrentIndex(5);
        d.accept();
        EXPECT_EQ(d.keptDitherMode, 5);
        EXPECT_EQ(d.keptLinkPath, QStringLiteral("Nowhere|3|Engrave"));
    }
    // A mode without a list entry is recorded as the layer's own.
    layer.ditherMode = 12;
    {
        AdjustImageDialog d;
        open(d);
        // No list entry fits mode 12, so the combo box stands at -1. Moving another control must
        // not carry that index into the layer or the record.
        EXPECT_EQ(d.form()->cbImgMode->currentIndex(), -1);
        d.form()->hsContrast->setValue(10);
        d.accept();
        EXPECT_EQ(d.keptDitherMode, 12);
        EXPECT_EQ(layer.ditherMode, 12);
    }
}

TEST_F(AdjustImageDialogTest, CancelAfterEveryControlLeavesEverythingAsItWas)
{
    layer.ditherMode = 7;
    // Radius and amount start away from zero, so a reset that cleared them instead of restoring
    // them would fail.
    bitmap->enhanceRadius = 2;
    bitmap->enhanceAmount = 0.3f;
    const Values atOpen = Values::of(layer, *bitmap);
    AdjustImageDialog d;
    open(d);
    Ui_AdjustImageDialog *f = d.form();
    f->sbHalftoneCells->setValue(80);
    f->sbHalftoneAngle->setValue(-30);
    f->cbNegative->setChecked(true);
    f->sbImgInterval->setValue(0.2);
    // This replaces the 0.2 just set, as the DPI box writes the interval too: 25.4 / 300 is about
    // 0.085 mm.
    f->sbImgDPI->setValue(300);
    f->hsContrast->setValue(20);
    f->hsBrightness->setValue(-20);
    f->hsGamma->setValue(60);
    f->hsEnhanceRadius->setValue(9);
    f->hsEnhanceAmount->setValue(40);
    // Typed into the box without a wait afterwards, so that Reset meets a spin box change that has
    // not been waited for.
    f->sbContrast->setValue(33);
    f->cbImgMode->setCurrentIndex(2);
    // Shows that the controls did reach the layer and the bitmap; otherwise the comparisons with
    // atOpen would pass without anything having been undone.
    EXPECT_TRUE(layer.negative);
    EXPECT_EQ(bitmap->enhanceRadius, 9);
    // Reset goes back to the values found at opening, here mode 7, radius 2 and amount 0.3, and
    // leaves the dialog open.
    f->pbReset->click();
    EXPECT_EQ(Values::of(layer, *bitmap), atOpen);
    // One more change after the reset, so that cancelling has something of its own to undo.
    f->cbImgMode->setCurrentIndex(1);
    d.reject();
    EXPECT_EQ(Values::of(layer, *bitmap), atOpen);
}

TEST_F(AdjustImageDialogTest, PreviewShowsSourceAndTargetAndRecoversFromHugeTargets)
{
    AdjustImageDialog d;
    open(d);
    d.DoFirstUpdate();
    Ui_AdjustImageDialog *f = d.form();
    EXPECT_EQ(f->lblInputSize->text(), QStringLiteral("64 x 32"));
    // Target pixels are size over interval: 50 / 0.1 = 500 by 25 / 0.1 = 250.
    EXPECT_EQ(f->lblOutputSize->text(), QStringLiteral("500 x 250"));
    EXPECT_TRUE(f->bmMapProcessed->hasImage());

    // Past the scanner's side limit: the text and an empty view; a larger interval brings it back.
    const std::unique_ptr<BitmapShape> wide = makeBitmap(5000.0f, 25.0f, 64, 32);
    AdjustImageDialog big;
    open(big, nullptr, wide.get());
    big.DoFirstUpdate();
    EXPECT_EQ(big.form()->lblOutputSize->text(),
              QStringLiteral("Out of memory. Try decreasing the line interval or image size."));
    EXPECT_FALSE(big.form()->bmMapProcessed->hasImage());
    big.form()->sbImgInterval->setValue(1.0);
    // Checked without a wait, so a new interval has to update the target at once.
    EXPECT_EQ(big.form()->lblOutputSize->text(), QStringLiteral("5000 x 25"));
    EXPECT_TRUE(big.form()->bmMapProcessed->hasImage());
    // The first dialog works on the same layer, so the interval has to be put back before it is
    // used again.
    big.reject();

    // Invert Display is the view's only.
    f->cbInvertDisplay->setChecked(true);
    EXPECT_TRUE(f->bmMapProcessed->invertDisplay);
    EXPECT_FALSE(layer.negative);
}

TEST_F(AdjustImageDialogTest, SourceViewHoldsTheRotatedBox)
{
    // A quarter turn swaps the sides of the 50 x 25 mm box, so the view has to be 25 wide and 50
    // high.
    bitmap->setTransform(Matrix2x3::fromQTransform(QTransform().rotate(90)));
    AdjustImageDialog d;
    open(d);
    QTransform t;
    int w = 0;
    int h = 0;
    d.SourceTransform(t, w, h);
    EXPECT_EQ(w, 25);
    EXPECT_EQ(h, 50);
    // Every corner of the image lands inside the box (y down in the view's world).
    for (QPointF corner : {QPointF(0, 0), QPointF(64, 0), QPointF(0, 32), QPointF(64, 32)}) {
        // The corners are in image pixels and the box is in millimetres, with y running from 0
        // down to -50. The small margin absorbs rounding in the matrices. Only staying inside is
        // checked, not that the image fills the box.
        const QPointF p = t.map(corner);
        EXPECT_GE(p.x(), -1e-3);
        EXPECT_LE(p.x(), 25 + 1e-3);
        EXPECT_LE(p.y(), 1e-3);
        EXPECT_GE(p.y(), -50 - 1e-3);
    }
}

TEST_F(AdjustImageDialogTest, AWheelNotchOnEitherViewMovesTheOther)
{
    AdjustImageDialog d;
    open(d);
    d.show();
    // The views need their real sizes, as the pointer position below is worked out from them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.DoFirstUpdate();
    Ui_AdjustImageDialog *f = d.form();
    struct Case { BitmapInteractionWidget *wheeled; BitmapInteractionWidget *other; };
    for (const Case c : {Case{f->bmMapProcessed, f->bmMapOriginal}, Case{f->bmMapOriginal, f->bmMapProcessed}}) {
        int announced = 0;
        // The view that follows must not announce its own move, or the two would keep answering
        // each other.
        int echoed = 0;
        auto a = QObject::connect(c.wheeled, &BitmapInteractionWidget::viewCenterAndScaleChanged, [&] { ++announced; });
        auto b = QObject::connect(c.other, &BitmapInteractionWidget::viewCenterAndScaleChanged, [&] { ++echoed; });
        // Off the centre on purpose: a zoom about the pointer then shifts the centre too, which
        // gives the centre checks something to compare.
        const QPointF at(c.wheeled->width() * 0.3, c.wheeled->height() * 0.4);
        // An angle delta of 120 is one notch of an ordinary wheel.
        QWheelEvent wheel(at, c.wheeled->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(c.wheeled, &wheel);
        // The lambdas refer to this round's counters, which are gone in the next round, where the
        // same views send the signal again.
        QObject::disconnect(a);
        QObject::disconnect(b);
        EXPECT_EQ(announced, 1);
        EXPECT_EQ(echoed, 0);
        EXPECT_FLOAT_EQ(c.other->zoom, c.wheeled->zoom);
        // Compared as fractions, because the two views hold images of different pixel sizes, 64 x
        // 32 and 500 x 250.
        EXPECT_NEAR(c.other->centerFraction().x, c.wheeled->centerFraction().x, 1e-5);
        EXPECT_NEAR(c.other->centerFraction().y, c.wheeled->centerFraction().y, 1e-5);
    }
    d.reject();
}

TEST_F(AdjustImageDialogTest, StoredPlaceIsUsedOnlyOnAScreenAndWithoutShift)
{
    AppPrefs prefs;
    appGlobals.prefs = &prefs;
    // The stored places are worked out from the real screen, so the cases hold for any resolution.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case { QPoint stored; Qt::KeyboardModifiers held; bool used; };
    const Case cases[] = {
        {screen.topLeft() + QPoint(20, 30), Qt::NoModifier, true},
        {screen.topLeft() + QPoint(20, 30), Qt::ShiftModifier, false},
        {screen.bottomRight() + QPoint(5000, 5000), Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.x());
        prefs.AdjustImgPosX = float(c.stored.x());
        prefs.AdjustImgPosY = float(c.stored.y());
        prefs.AdjustImgSizeX = 1000;
        prefs.AdjustImgSizeY = 720;
        KeyedDialog d;
        // Set before the dialog is opened or shown, so it counts whenever the dialog asks for the
        // held keys.
        d.held = c.held;
        open(d);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // Judged by size alone: 1000 x 720 must appear only when the stored place is accepted, so
        // an off-screen position or a held Shift drops the stored size as well.
        EXPECT_EQ(d.size() == QSize(1000, 720), c.used);
        // A size unlike the stored one, so the check below shows that it was written on closing,
        // and by a cancel too.
        d.resize(1010, 730);
        d.reject();
        EXPECT_FLOAT_EQ(prefs.AdjustImgSizeX, 1010.0f); // kept at the end, in whole pixels
        EXPECT_FLOAT_EQ(prefs.AdjustImgSizeY, 730.0f);
    }
}

// The processed view is still made (the scanner then has no target to give).
TEST_F(AdjustImageDialogTest, BitmapWithoutSourceImageLeavesTheSourceViewEmpty)
{
    // No setImage() here: the shape has a 20 x 10 mm box and a layer, but no pixels.
    auto bare = std::make_unique<BitmapShape>();
    bare->halfWidth = 10;
    bare->halfHeight = 5;
    bare->width = 20;
    bare->height = 10;
    bare->cutSetting = &layer;
    AdjustImageDialog d;
    open(d, nullptr, bare.get());
    d.DoFirstUpdate();
    EXPECT_TRUE(d.form()->lblInputSize->text().isEmpty());
    EXPECT_FALSE(d.form()->bmMapOriginal->hasImage());
    // Opening and the first update together make one render, even without a source image.
    EXPECT_EQ(d.processedRenders(), 1);
    d.reject();
}
