// The continuous frame on the GRBL driver streaming to a scripted controller: no frame while
// the reported head keeps moving, a frame once two reads lie within 0.1 mm, and the window
// closing by itself when the link drops. Plus the form and the ways the operator ends it.
#include "ui/preview/FrameContinuous.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "support/FakeProtocol.h"
#include "support/GCodeWorkerWaits.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "ui/preview/Ui_FrameContinuous.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kStartupMs = 8000;
constexpr int kFrameMs = 5000;
// Long enough for many ticks, each with its own position read.
constexpr int kMovingMs = 700;

// A controller whose head, while `moving`, is a millimetre further on at every status query.
class MovingPeer : public ScriptedGrblPeer
{
public:
    std::atomic<bool> moving{false};
    std::atomic<int> queries{0};

    int32_t Write(const char *data, int32_t length) override
    {
        if (QByteArray::fromRawData(data, length).contains('?')) {
            const int n = ++queries;
            if (moving)
                set([n](ScriptedGrblPeer &p) {
                    p.statusReport = "<Run|WPos:" + QByteArray::number(n) + ".000,2.000,0.000|FS:1000,0>";
                });
            else
                set([](ScriptedGrblPeer &p) { p.statusReport = "<Idle|WPos:5.000,2.000,0.000|FS:0,0>"; });
        }
        return ScriptedGrblPeer::Write(data, length);
    }
};

int motionLines(const QList<QByteArray> &lines)
{
    int n = 0;
    for (const QByteArray &line : lines)
        if (line.startsWith("G0") || line.startsWith("G1") || line.startsWith("$J"))
            ++n;
    return n;
}

class FrameContinuousTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        device.Name = QStringLiteral("GRBL");
        device.Width = 200.0f;
        device.Height = 100.0f;
        driver = std::make_unique<Protocol_GRBL>(&device);
        driver->SetConnection(&peer);
        ASSERT_TRUE(driver->Initialize());
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); }, kStartupMs));
        dialog.protocol = driver.get();
        dialog.outline = {{10, 10}, {60, 10}, {60, 40}, {10, 40}, {10, 10}};
        dialog.frameSpeed = 50.0f;
        dialog.framePower = 0.0f;
    }
    void TearDown() override
    {
        dialog.hide();
        driver.reset();
    }

    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    MovingPeer peer;
    std::unique_ptr<Protocol_GRBL> driver;
    FrameContinuous dialog;
};

TEST_F(FrameContinuousTest, FramesOnlyOnceTheHeadRests)
{
    peer.moving = true;
    const qsizetype mark = peer.lines().size();
    dialog.show();
    QTest::qWait(kMovingMs);
    EXPECT_GT(peer.queries.load(), 3) << "the tick kept reading the position";
    EXPECT_EQ(dialog.framesSent, 0);
    EXPECT_EQ(motionLines(peer.lines().mid(mark)), 0);
    EXPECT_TRUE(dialog.isVisible());

    // Two reads in the same place: the outline is traced.
    peer.moving = false;
    QTRY_VERIFY_WITH_TIMEOUT(dialog.framesSent >= 1, kFrameMs);
    QTRY_VERIFY_WITH_TIMEOUT(motionLines(peer.lines().mid(mark)) >= 4, kFrameMs);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FrameContinuousTest, ADroppedLinkClosesTheWindow)
{
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.hasLastPosition, kFrameMs);
    peer.Close();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kFrameMs);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(FrameContinuousForm, TextsAndTheWaysItEnds)
{
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    // An idle driver whose position never settles cannot frame; OK ends it.
    testsupport::FakeProtocol fake;
    fake.results[QStringLiteral("GetPosition")] = false;
    {
        FrameContinuous dialog;
        dialog.protocol = &fake;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Framing"));
        EXPECT_EQ(dialog.size(), QSize(337, 106));
        EXPECT_EQ(dialog.form().label_2->text(), QStringLiteral("Framing"));
        EXPECT_EQ(dialog.form().label->text(), QStringLiteral("Press OK When Finished"));
        EXPECT_EQ(dialog.form().buttonBox->standardButtons(), QDialogButtonBox::Ok);
        dialog.show();
        QTest::qWait(50);
        EXPECT_FALSE(dialog.hasLastPosition) << "a failed read waits";
        EXPECT_TRUE(dialog.isVisible());
        dialog.form().buttonBox->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        FrameContinuous dialog;
        dialog.protocol = &fake;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        // No driver at all: the first tick closes it.
        FrameContinuous dialog;
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 2000);
    }
}

} // namespace
