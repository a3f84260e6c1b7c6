// The auto-feed settings dialog on its own: loading on the first show, the options a driver
// lacks, the enabling rule, and OK writing the device's keys and the document's record.
#include "ui/move/FeederOptions.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "ui/move/Ui_FeederOptions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

using testsupport::FakeProtocol;

namespace {

// Drives the auto-feed dialog against a fake driver whose three capability answers can be
// switched, a device definition and a document of the fixture's own. Stored keys and driver
// answers have to be in place before open(), since the dialog loads them on its first show. The
// tests then work the form's widgets, press OK or Cancel and read back the device's keys, the
// document's record and the announced events. The device and the document hold millimetres while
// the form shows the current units, so a value is converted once on loading and once on OK.
class FeedFake : public FakeProtocol
{
public:
    bool feedFirst = true;
    bool feedPause = true;
    bool feedDelay = true;
    bool SupportsFeedFirst() override { return feedFirst; }
    bool SupportsFeedPause() override { return feedPause; }
    bool SupportsFeedDelay() override { return feedDelay; }
};

class FeederOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals outlive the test, so the pointer found here is kept and put back in
        // TearDown.
        previousDocument = appGlobals.document;
        appGlobals.document = &document;
        appGlobals.deviceUnits.setKind(0);
        dialog = std::make_unique<FeederOptions>();
        f = dialog->form();
    }
    void TearDown() override
    {
        // The dialog goes first, while the globals still point at this fixture's document.
        dialog.reset();
        appGlobals.deviceUnits.setKind(0);
        appGlobals.document = previousDocument;
    }
    // The device and the driver must be set before show(), because the first show loads the form
    // from them. The ASSERT leaves only this helper; a failed wait is reported, but the calling
    // test runs on.
    void open()
    {
        dialog->device = &device;
        dialog->protocol = &fake;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void pressOk()
    {
        QTest::mouseClick(f->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    LaserDocument *previousDocument = nullptr;
    LaserDocument document;
    DeviceDefinition device;
    FeedFake fake;
    // Declared after the device and the fake it points to, so it would also be destroyed before
    // them.
    std::unique_ptr<FeederOptions> dialog;
    // Points to the dialog's own form and is valid only until the dialog is reset.
    Ui_FeederOptions *f = nullptr;
};

TEST_F(FeederOptionsTest, EightKeysRoundTripInInchesAndReachTheDocument)
{
    // Kind 2 shows lengths in inches. It is set before open() because loading does the conversion.
    appGlobals.deviceUnits.setKind(2);
    device.setBool(QStringLiteral("Feeder_Enable"), true);
    device.setBool(QStringLiteral("Feeder_FeedFirst"), true);
    device.setBool(QStringLiteral("Feeder_FeedPause"), false);
    device.setFloat(QStringLiteral("Feeder_FeedDelay"), -2.5f);
    device.setInt(QStringLiteral("Feeder_DistanceType"), 2);
    device.setFloat(QStringLiteral("Feeder_ManualDistance"), 254.0f);
    device.setFloat(QStringLiteral("Feeder_DistanceAdjust"), -25.4f);
    device.setInt(QStringLiteral("Feeder_RepeatCount"), 7);
    open();
    EXPECT_TRUE(f->cbEnableFeeding->isChecked());
    EXPECT_EQ(f->cbDistanceType->currentIndex(), 2);
    // 254 mm / 25.4 = 10 in, and the adjustment of -25.4 mm becomes -1 in. The delay is no length
    // and stays -2.5.
    EXPECT_NEAR(f->sbDistance->value(), 10.0, 1e-3);
    EXPECT_NEAR(f->sbDistanceAdjust->value(), -1.0, 1e-3);
    EXPECT_TRUE(f->sbDistance->suffix().contains(appGlobals.deviceUnits.lengthAbbrev));
    EXPECT_EQ(f->sbRepeatCount->value(), 7);
    EXPECT_NEAR(f->sbFeedDelay->value(), -2.5, 1e-6);

    // 2 in must come back as 2 * 25.4 = 50.8 mm. The adjustment is left alone, to show that an
    // untouched field survives the trip to inches and back.
    f->sbDistance->setValue(2.0);
    f->cbPauseAfterFeed->setChecked(true);
    // Created after the edits, so that it records what OK announces.
    testsupport::LaserEventRecorder events;
    pressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    float mm = 0.0f;
    // The results start at values the checks below would reject, so a getter that left them alone
    // could not pass.
    bool on = false;
    int32_t n = 0;
    ASSERT_TRUE(device.getFloat(QStringLiteral("Feeder_ManualDistance"), mm));
    EXPECT_NEAR(mm, 50.8f, 1e-3f);
    ASSERT_TRUE(device.getFloat(QStringLiteral("Feeder_DistanceAdjust"), mm));
    EXPECT_NEAR(mm, -25.4f, 1e-3f);
    ASSERT_TRUE(device.getFloat(QStringLiteral("Feeder_FeedDelay"), mm));
    EXPECT_FLOAT_EQ(mm, -2.5f);
    ASSERT_TRUE(device.getBool(QStringLiteral("Feeder_FeedPause"), on));
    EXPECT_TRUE(on);
    ASSERT_TRUE(device.getInt(QStringLiteral("Feeder_RepeatCount"), n));
    EXPECT_EQ(n, 7);

    const AutoFeedPrefs &prefs = document.autoFeedPrefs;
    EXPECT_TRUE(prefs.Feeder_Enable);
    EXPECT_TRUE(prefs.Feeder_FeedFirst);
    EXPECT_TRUE(prefs.Feeder_FeedPause);
    EXPECT_TRUE(prefs.Feeder_FeedDelay); // only whether a delay is set
    EXPECT_EQ(prefs.Feeder_DistanceType, 2);
    EXPECT_NEAR(prefs.Feeder_ManualDistance, 50.8f, 1e-3f);
    EXPECT_EQ(prefs.Feeder_RepeatCount, 7);
    const auto received = events.take();
    // Stops the test before received[0] is read from an empty list.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, int(LaserEventType::FeederChanged));
}

TEST_F(FeederOptionsTest, EnablingFollowsTheSwitchAndTheDistanceType)
{
    open();
    // No keys stored: the defaults, feeding off, everything but the switch disabled.
    EXPECT_FALSE(f->cbEnableFeeding->isChecked());
    EXPECT_EQ(f->sbRepeatCount->value(), 0);
    // The distance can be edited only with feeding on and type 2; the other fields follow the
    // switch alone. The last row turns feeding off straight after the one row that enabled the
    // distance, so it also proves the way back.
    struct Case { bool feeding; int type; bool distance; bool others; };
    const Case cases[] = {
        {false, 0, false, false}, {false, 2, false, false}, {true, 0, false, true},
        {true, 1, false, true},   {true, 2, true, true},    {false, 2, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("feeding %1 type %2").arg(c.feeding).arg(c.type).toStdString());
        f->cbEnableFeeding->setChecked(c.feeding);
        // Setting the index from code works on a disabled combo box too, which the rows with
        // feeding off depend on.
        f->cbDistanceType->setCurrentIndex(c.type);
        EXPECT_EQ(f->sbDistance->isEnabled(), c.distance);
        for (QWidget *w : std::initializer_list<QWidget *>{f->cbFeedFirst, f->cbPauseAfterFeed, f->cbDistanceType,
                                                           f->sbDistanceAdjust, f->sbRepeatCount, f->sbFeedDelay})
            EXPECT_EQ(w->isEnabled(), c.others) << w->objectName().toStdString();
    }
}

TEST_F(FeederOptionsTest, HiddenOptionsAreStillWrittenAndLoadRunsOnce)
{
    // Pausing stays supported, so the checks also show that each option is hidden by its own
    // answer.
    fake.feedFirst = false;
    fake.feedDelay = false;
    device.setBool(QStringLiteral("Feeder_FeedFirst"), true);
    device.setFloat(QStringLiteral("Feeder_FeedDelay"), 1.5f);
    open();
    EXPECT_TRUE(f->cbFeedFirst->isHidden());
    EXPECT_TRUE(f->lblFeedDelay->isHidden());
    EXPECT_TRUE(f->sbFeedDelay->isHidden());
    EXPECT_FALSE(f->cbPauseAfterFeed->isHidden());

    // A second show keeps what the operator typed.
    f->sbRepeatCount->setValue(3);
    // No repeat count is stored on the device, so a second load would bring back the default 0 in
    // place of the 3.
    dialog->hide();
    dialog->show();
    EXPECT_EQ(f->sbRepeatCount->value(), 3);

    pressOk();
    bool first = false;
    float delay = 0.0f;
    // Both keys held these values before OK. A hidden field that had not been loaded would
    // overwrite them with false and 0.
    ASSERT_TRUE(device.getBool(QStringLiteral("Feeder_FeedFirst"), first));
    EXPECT_TRUE(first);
    ASSERT_TRUE(device.getFloat(QStringLiteral("Feeder_FeedDelay"), delay));
    EXPECT_FLOAT_EQ(delay, 1.5f);
}

TEST_F(FeederOptionsTest, CancelWritesNothingAndNoDeviceWritesOnlyTheDocument)
{
    open();
    f->cbEnableFeeding->setChecked(true);
    QTest::mouseClick(f->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    bool on = false;
    // The getter returns false for a key that is not there, so Cancel has not even stored the
    // switch's old state.
    EXPECT_FALSE(device.getBool(QStringLiteral("Feeder_Enable"), on));
    EXPECT_FALSE(document.autoFeedPrefs.Feeder_Enable);

    // open() is not used here because it would hand over a device and a driver; this dialog has
    // neither.
    auto bare = std::make_unique<FeederOptions>();
    bare->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bare.get()));
    bare->form()->cbEnableFeeding->setChecked(true);
    QTest::mouseClick(bare->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(document.autoFeedPrefs.Feeder_Enable);
    // Without a device no delay was loaded, and a delay of 0 counts as none in the document's
    // record.
    EXPECT_FALSE(document.autoFeedPrefs.Feeder_FeedDelay);
}

} // namespace
