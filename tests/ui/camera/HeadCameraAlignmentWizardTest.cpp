// The head-camera alignment wizard: its target (shape counts, mirrors, layer edits), the
// manual road's clicks and moves on a recording driver, the steps passed over, Auto Center and
// Pause, the saved values, and the workspace schematic's geometry.

#include "ui/camera/HeadCameraAlignmentWizard.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "core/ToolModel.h"
#include "document/shapes/Shape.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/Oracle.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/camera/Ui_HeadCameraAlignmentWizard.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/CameraCalibration.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsItem>
#include <QGroupBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <opencv2/calib3d.hpp>

#include <cmath>
#include <memory>

namespace {

// Bed size in mm; the targets are centred on its middle, (150, 150).
constexpr float kBed = 300.0f;
// Size of the pretended camera picture. Its middle is column 320, row 240, which is (320, -240) in
// the preview's coordinates, where y is minus the row.
constexpr int kImageW = 640, kImageH = 480;

// Drives the wizard without a camera: pictures come from givePreview or a handmade job, clicks
// come from click(), and the resulting moves are read from the fake driver's log with jogs(). Many
// tests set page, step or measured values directly to start in the middle of the road.
class HeadCameraWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousPrefs = appGlobals.prefs;
        previousProtocol = appGlobals.protocol;
        previousBed = appGlobals.workspace.machineSize;
        appGlobals.prefs = &prefs;
        appGlobals.protocol = &protocol;
        appGlobals.workspace.machineSize = Point2(kBed, kBed);
        device.Width = device.Height = kBed;
        MessageBoxes::install(&boxes);
        // Puts the head at the middle of the bed.
        protocol.reportedPosition = AxisPosition(150.0f, 150.0f, 0.0f);
        wizard = std::make_unique<HeadCameraAlignmentWizard>();
        wizard->device = &device;
    }
    void TearDown() override
    {
        // Destroyed while the test's preferences and driver are still installed, and before the
        // old ones return.
        wizard.reset();
        MessageBoxes::install(nullptr);
        appGlobals.prefs = previousPrefs;
        appGlobals.protocol = previousProtocol;
        appGlobals.workspace.machineSize = previousBed;
    }

    // A preview of the test size, as a frame would leave it.
    void givePreview()
    {
        QImage img(kImageW, kImageH, QImage::Format_ARGB32);
        img.fill(Qt::gray);
        wizard->updatePreviewBitmap(img);
    }
    // Returns the head moves in the order they were sent and drops every other logged call. Tests
    // that count moves clear the log first.
    QStringList jogs() const
    {
        QStringList out;
        for (const QString &t : protocol.logText(false))
            if (t.startsWith(QLatin1String("JogXY")))
                out.append(t);
        return out;
    }
    // Sends the preview's double-click signal without a mouse event. The point is in view
    // coordinates, so a spot inside the picture has x from 0 to 640 and y from 0 down to -480.
    void click(QPointF p)
    {
        QPointF pt = p;
        emit wizard->ui()->bmPreview->imageDoubleClicked(pt);
    }

    AppPrefs prefs;
    AppPrefs *previousPrefs = nullptr;
    Protocol *previousProtocol = nullptr;
    Point2 previousBed;
    testsupport::FakeProtocol protocol;
    DeviceDefinition device;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::LaserEventRecorder events;
    std::unique_ptr<HeadCameraAlignmentWizard> wizard;
};

// The shift part of a shape's transform, which is where its own origin lands on the bed in mm.
Point2 offsetOf(Shape *s)
{
    return Point2(s->transform.dx, s->transform.dy);
}

TEST_F(HeadCameraWizard, ModeChoosesThePatternGroupAndPicture)
{
    // Needed for the visibility checks: a child widget never counts as visible while its window is
    // hidden.
    wizard->show();
    EXPECT_EQ(wizard->mode, HeadCameraAlignmentWizard::kAutomatedMode);
    EXPECT_TRUE(wizard->ui()->gbPattern->isVisible());
    const QImage tags = wizard->ui()->lbPatternPreview->pixmap().toImage();
    EXPECT_FALSE(tags.isNull());
    // Index 0 is the manual grid and 1 the tag board; changing the box must also change the mode
    // field.
    wizard->ui()->cbMode->setCurrentIndex(0);
    EXPECT_EQ(wizard->mode, HeadCameraAlignmentWizard::kManualMode);
    EXPECT_FALSE(wizard->ui()->gbPattern->isVisible());
    const QImage grid = wizard->ui()->lbPatternPreview->pixmap().toImage();
    EXPECT_FALSE(grid.isNull());
    EXPECT_NE(grid, tags);
    // Back on the first step, Back returns to the target page.
    givePreview();
    wizard->ui()->pbNext->click();
    EXPECT_EQ(wizard->page, HeadCameraAlignmentWizard::kCameraPage);
    EXPECT_EQ(wizard->step, 0);
    wizard->ui()->pbBack->click();
    EXPECT_EQ(wizard->page, HeadCameraAlignmentWizard::kTargetPage);
    // The target page is the first one, so there is nothing further back.
    EXPECT_FALSE(wizard->ui()->pbBack->isEnabled());
}

TEST_F(HeadCameraWizard, TargetsAreRebuiltWithTheirShapeCounts)
{
    struct Case { int mode; bool title; int count; };
    // The grid with title gives 19 shapes. The tag board is the cross and 34 tags, 35 shapes, and
    // the title makes 36.
    const Case cases[] = {{0, true, 19}, {1, false, 35}, {1, true, 36}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " title " << c.title);
        wizard->mode = c.mode;
        wizard->ui()->cbEnableText->setChecked(c.title);
        // Built twice on purpose: a build that added to the old target instead of replacing it
        // would show double the count.
        wizard->buildTarget();
        wizard->buildTarget();
        EXPECT_EQ(wizard->targetShapes.size(), c.count);
        ASSERT_EQ(wizard->targetLayers.size(), 2);
        EXPECT_EQ(wizard->targetLayers[0], wizard->gridLineLayer);
        EXPECT_EQ(wizard->targetLayers[1], wizard->labelFillLayer);
    }
}

// Builds each target plain and mirrored and compares the shapes by index, which relies on both
// builds making them in the same order.
TEST_F(HeadCameraWizard, MirroringInXFlipsTheTagColumnsAndLabelsButNotTheGrid)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        wizard->mode = mode;
        prefs.ViewMirrorX = false;
        wizard->buildTarget();
        QList<Point2> plain;
        for (Shape *s : wizard->targetShapes)
            plain.append(offsetOf(s));
        prefs.ViewMirrorX = true;
        wizard->buildTarget();
        ASSERT_EQ(wizard->targetShapes.size(), plain.size());
        // The grid is told from tags and labels by its layer and must not move. In mode 1 the rest
        // must land as far on the other side of the bed's middle, so a tag at 132 moves to 168.
        for (int i = 0; i < plain.size(); ++i) {
            const Point2 m = offsetOf(wizard->targetShapes[i]);
            const bool grid = wizard->targetShapes[i]->cutSetting == wizard->gridLineLayer;
            if (grid) {
                EXPECT_FLOAT_EQ(m.x, plain[i].x) << i;
            } else if (mode == 1) {
                // Tags and title about the bed's middle.
                EXPECT_NEAR(m.x - kBed / 2, -(plain[i].x - kBed / 2), 1e-4) << i;
            }
            // Heights stay the same under an x mirror. Manual labels are left out here because
            // they are checked one by one below.
            if (grid || mode == 1) {
                EXPECT_FLOAT_EQ(m.y, plain[i].y) << i;
            }
        }
        if (mode == 0) {
            // Label "1" sits right of its crossing, or left of it when mirrored; label "2" is
            // turned over to the other side of the centre.
            EXPECT_FLOAT_EQ(offsetOf(wizard->targetShapes[2]).x - kBed / 2, 3.125f - 0.75f);
            // These reads see the mirrored target, as it was built last. The grid spacing is 3.125
            // mm, so label "1" sits 2.375 mm and label "2" 3.625 mm from the middle along its own
            // axis.
            EXPECT_FLOAT_EQ(offsetOf(wizard->targetShapes[3]).x - kBed / 2, -0.25f);
            EXPECT_FLOAT_EQ(offsetOf(wizard->targetShapes[3]).y - kBed / 2, 0.5f + 3.125f);
        }
    }
    prefs.ViewMirrorX = false;
}

TEST_F(HeadCameraWizard, TagTargetHoldsTheBoardIdsRoundTheCross)
{
    wizard->mode = 1;
    wizard->ui()->cbEnableText->setChecked(false);
    wizard->buildTarget();
    ASSERT_EQ(wizard->targetShapes.size(), 35);
    // The cross first, then ids 327..361 without 344 at a pitch of 1.5 tag sizes.
    const float t = 4.0f, pitch = 1.5f * t;
    EXPECT_FLOAT_EQ(offsetOf(wizard->targetShapes[0]).x, kBed / 2);
    // With a pitch of 6 mm the first tag stands at (132, 138) and the last at (168, 162), so the
    // ids rise with x and then with y.
    const Point2 first = offsetOf(wizard->targetShapes[1]);
    EXPECT_FLOAT_EQ(first.x - kBed / 2, -3 * pitch);
    EXPECT_FLOAT_EQ(first.y - kBed / 2, -2 * pitch);
    const Point2 last = offsetOf(wizard->targetShapes[34]);
    EXPECT_FLOAT_EQ(last.x - kBed / 2, 3 * pitch);
    EXPECT_FLOAT_EQ(last.y - kBed / 2, 2 * pitch);
}

// Walks through steps 0 to 6 with clicks computed from a known scale and turn, then expects both
// back. Each click belongs to the step reached by the Next before it, so clicks and Nexts must
// stay in turn.
TEST_F(HeadCameraWizard, ManualRoadMeasuresScaleAndRotationAndCentresTheHead)
{
    givePreview();
    wizard->mode = 0;
    wizard->ui()->cbMode->setCurrentIndex(0);
    wizard->ui()->pbNext->click(); // camera page, step 0
    ASSERT_EQ(wizard->step, 0);
    // Scale 10 px/mm, turned by 2 degrees; the centre at (300, -250).
    const double s = 10.0, a = 2.0 * M_PI / 180.0;
    // Off the picture's middle, (320, -240), on purpose, so that the wizard has a move to make
    // once it knows the scale.
    const QPointF c(300, -250);
    // Gives the view position of a point u, v mm from the centre. For example, at(3.125, 0) is
    // about (331.2, -248.9): 31.25 px away, turned by 2 degrees.
    const auto at = [&](double u, double v) {
        // Crossing "1" along the image x, "2" along the image rows upward on the print.
        const double x = u * std::cos(a) - v * std::sin(a), y = u * std::sin(a) + v * std::cos(a);
        return QPointF(c.x() + x * s, c.y() + y * s);
    };
    wizard->ui()->pbNext->click();
    click(c); // step 1
    wizard->ui()->pbNext->click();
    click(at(3.125, 0)); // step 2
    wizard->ui()->pbNext->click();
    ASSERT_EQ(wizard->step, 3);
    // The grid point lies twice as far out as the crossing, 62.5 px for 6.25 mm, so the same click
    // error weighs half as much in the scale.
    click(at(6.25, 0));
    wizard->ui()->pbNext->click();
    click(at(0, -3.125)); // step 4: y of view coordinates is minus the row
    wizard->ui()->pbNext->click();
    ASSERT_EQ(wizard->step, 5);
    click(at(0, -6.25));
    // Cleared just before the Next that centres the head, so that the count below covers this one
    // step.
    protocol.log.clear();
    wizard->ui()->pbNext->click();
    ASSERT_EQ(wizard->step, 6);
    // Two percent is 0.2 px/mm. The scale follows from 62.5 px over 6.25 mm = 10 px/mm.
    EXPECT_NEAR(wizard->scaleX, s, s * 0.02);
    EXPECT_NEAR(wizard->scaleY, s, s * 0.02);
    EXPECT_NEAR(wizard->rotation, 2.0, 0.5);
    const QStringList moves = jogs();
    // Exactly one move brings the clicked centre under the picture's middle.
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(wizard->ui()->bmPreview->markers.size(), 4);
    EXPECT_TRUE(wizard->ui()->pbNext->isEnabled());
}

TEST_F(HeadCameraWizard, CoincidingClicksSendNoMove)
{
    givePreview();
    wizard->ui()->cbMode->setCurrentIndex(0);
    wizard->mode = 0;
    wizard->ui()->pbNext->click();
    // With every point on the same spot the measured distances are zero, and no usable scale can
    // come out of them. The fields are set directly, and the road continues at step 5.
    wizard->centre = wizard->crossing1 = wizard->crossing2 = QPointF(320, -240);
    wizard->gridPoint1 = wizard->gridPoint2 = QPointF(320, -240);
    wizard->step = 5;
    protocol.log.clear();
    wizard->ui()->pbNext->click();
    // The step still advances, so the message has a page to stand on; it is the disabled Next that
    // stops the user.
    ASSERT_EQ(wizard->step, 6);
    EXPECT_TRUE(jogs().isEmpty());
    EXPECT_EQ(wizard->ui()->lblInstructions->text(), QStringLiteral("Bad Alignment. Please go back and try again."));
    EXPECT_FALSE(wizard->ui()->pbNext->isEnabled());
    // Back offers Next again.
    wizard->ui()->pbBack->click();
    // Going back must lift the block, or the user could not click the points again.
    EXPECT_EQ(wizard->step, 5);
    EXPECT_TRUE(wizard->ui()->pbNext->isEnabled());
    // Step 7's verifying double-click refuses the zero scale too.
    wizard->step = 7;
    click(QPointF(100, -100));
    EXPECT_TRUE(jogs().isEmpty());
}

// A grid point is expected twice as far from the centre as its crossing. When that spot is outside
// the picture, its step is skipped in both directions.
TEST_F(HeadCameraWizard, GridPointsOutsideThePictureArePassedOverBothWays)
{
    givePreview();
    wizard->ui()->cbMode->setCurrentIndex(0);
    wizard->mode = 0;
    wizard->ui()->pbNext->click();
    // The step is set by hand, so the first click below counts as the centre.
    wizard->step = 1;
    click(QPointF(600, -240)); // near the right edge
    wizard->ui()->pbNext->click();
    click(QPointF(630, -240)); // crossing 1: grid point 1 at x 660, outside
    wizard->ui()->pbNext->click();
    // From centre 600 and crossing 630 the grid point would be at 600 + 2 * 30 = 660, beyond the
    // width of 640, so step 3 is left out.
    EXPECT_EQ(wizard->step, 4);
    click(QPointF(600, -20)); // crossing 2: grid point 2 at row -200, outside
    wizard->ui()->pbNext->click();
    // The centre is on row 240 and the crossing on row 20, so the grid point would be on row 240 -
    // 2 * 220 = -200, above the picture, and step 5 is left out.
    EXPECT_EQ(wizard->step, 6);
    wizard->ui()->pbBack->click();
    // Back must not stop on a step that Next passed over: from 6 it goes to 4, and from 4 to 2.
    EXPECT_EQ(wizard->step, 4);
    wizard->ui()->pbBack->click();
    EXPECT_EQ(wizard->step, 2);
}

TEST_F(HeadCameraWizard, VerifyingClickJogsByTheMillimetresWithMirrors)
{
    givePreview();
    struct Case { bool mx, my; const char *jog; };
    // The same click each time: 10 mm right and 5 mm up, with the sign of an axis turned when the
    // view is mirrored along it.
    const Case cases[] = {{false, false, "JogXY(10, 5, 0, 0, 0)"}, {true, false, "JogXY(-10, 5, 0, 0, 0)"},
                          {true, true, "JogXY(-10, -5, 0, 0, 0)"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jog);
        prefs.ViewMirrorX = c.mx;
        prefs.ViewMirrorY = c.my;
        // Set again in every round so that each case starts from the same step.
        wizard->step = 7;
        wizard->scaleX = wizard->scaleY = 10.0f;
        protocol.log.clear();
        // The click lies 100 px right of the picture's middle and 50 px above it. At 10 px/mm that
        // is 10 and 5 mm.
        click(QPointF(320 + 100, -(240 - 50)));
        EXPECT_EQ(jogs(), QStringList{QString::fromLatin1(c.jog)});
        ASSERT_EQ(wizard->ui()->bmPreview->markers.size(), 1);
        // The marker stands at the picture's middle, not at the clicked spot, because the head is
        // moved to bring that spot there.
        EXPECT_EQ(wizard->ui()->bmPreview->markers[0], QPointF(320, -240));
    }
    prefs.ViewMirrorX = prefs.ViewMirrorY = false;
}

TEST_F(HeadCameraWizard, AutoCenterJogsByTheNegatedOffsetAndIsOffAfterAJog)
{
    // No frame has been measured yet, so there is no offset to move by.
    wizard->ui()->pbAutoCenter->click();
    EXPECT_TRUE(jogs().isEmpty());
    auto job = std::make_shared<HeadCameraFrameProcessingJob>(4.0f);
    job->detect = true;
    // Negated, the offset is (-2, 3); the x mirror switched on before the click turns it into the
    // expected (2, 3).
    job->centreOffset = cv::Point2f(2.0f, -3.0f);
    job->width = kImageW;
    job->height = kImageH;
    QImage img(kImageW, kImageH, QImage::Format_ARGB32);
    img.fill(Qt::gray);
    job->preview = img;
    job->token = Cancellable();
    wizard->showFrameResult(job, true, 5);
    ASSERT_TRUE(wizard->ui()->pbAutoCenter->isEnabled());
    // Switched on only round the click and off again at once, so the rest of the test runs
    // unmirrored.
    prefs.ViewMirrorX = true;
    wizard->ui()->pbAutoCenter->click();
    prefs.ViewMirrorX = false;
    EXPECT_EQ(jogs(), QStringList{QStringLiteral("JogXY(2, 3, 0, 0, 0)")});
    // Once the head has moved, the measured offset no longer fits. The button stays off until a
    // new result arrives, or a second click would repeat the move.
    EXPECT_FALSE(wizard->ui()->pbAutoCenter->isEnabled());
    wizard->showFrameResult(job, true, 5);
    EXPECT_TRUE(wizard->ui()->pbAutoCenter->isEnabled());
    // A jog by hand makes the measurement stale in the same way.
    wizard->ui()->pbRight->click();
    EXPECT_FALSE(wizard->ui()->pbAutoCenter->isEnabled());
}

// The caption follows what the driver reports and not the click, so a driver that ignores the
// pause must leave it unchanged.
TEST_F(HeadCameraWizard, PauseReadsResumeOnlyWhenTheDriverReportsPaused)
{
    QPushButton *pause = wizard->ui()->pbPause;
    protocol.confirmsPause = false;
    pause->click();
    EXPECT_EQ(pause->text(), QStringLiteral("Pause"));
    protocol.confirmsPause = true;
    pause->click();
    EXPECT_EQ(pause->text(), QStringLiteral("Resume"));
    pause->click();
    EXPECT_EQ(pause->text(), QStringLiteral("Pause"));
}

// Presses Next on the last step with known values and reads the device back. The cases combine
// both mirrors with driver names that do or do not get the lens data copied, and with a copy that
// fails.
TEST_F(HeadCameraWizard, SaveWritesTheCameraKeysAndMirrorsThePerspective)
{
    struct Case { bool mx, my; const char *name; bool copyOk; bool copied; };
    const Case cases[] = {{false, false, "Fake", true, false},
                          {true, false, "Glowmark Pro", true, true},
                          {false, true, "Glowmark Pro", false, true},
                          {true, true, "Glowmark 2 / Core", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << c.my << c.name);
        // A new wizard and device for each case, because saving closes the dialog and writes to
        // the device.
        HeadCameraAlignmentWizard w;
        DeviceDefinition dev;
        // Set beforehand to show that Save does not touch this key while its box is unchecked.
        dev.setFloat(QStringLiteral("cameraHeadZStart"), 7.0f);
        w.device = &dev;
        protocol.name = QString::fromLatin1(c.name);
        // The answer the fake driver gives to the copy; it matters only in the cases where a copy
        // is made.
        protocol.results[QStringLiteral("WriteLensData")] = c.copyOk;
        protocol.log.clear();
        prefs.ViewMirrorX = c.mx;
        prefs.ViewMirrorY = c.my;
        QImage img(kImageW, kImageH, QImage::Format_ARGB32);
        img.fill(Qt::gray);
        w.updatePreviewBitmap(img);
        // The two axes differ so that the saved value shows how they are combined: (10 + 12) / 2 =
        // 11.
        w.scaleX = 10.0f;
        w.scaleY = 12.0f;
        w.offsetX = 1.5f;
        w.offsetY = -2.5f;
        w.resolutionX = kImageW;
        w.resolutionY = kImageH;
        // With an identity perspective, all that can differ in the stored one is the mirroring
        // added on saving.
        w.perspective = cv::Mat::eye(3, 3, CV_64F);
        // The list of shown boxes grows over all cases, so only the difference counts for this
        // one.
        const qsizetype warningsBefore = boxes.shown.size();
        w.page = HeadCameraAlignmentWizard::kCameraPage;
        w.mode = 1;
        w.step = 10;
        // The wizard was put on this step by hand, and a click on a disabled Next would be
        // ignored.
        w.ui()->pbNext->setEnabled(true);
        w.ui()->pbNext->click();
        float v = 0;
        bool b = false;
        EXPECT_TRUE(dev.getBool(QStringLiteral("isHeadCamera"), b) && b);
        EXPECT_TRUE(dev.getFloat(QStringLiteral("cameraScale"), v));
        EXPECT_FLOAT_EQ(v, 11.0f);
        EXPECT_TRUE(dev.getFloat(QStringLiteral("mapScale"), v));
        EXPECT_FLOAT_EQ(v, 1.0f);
        EXPECT_TRUE(dev.getFloat(QStringLiteral("cameraHeadZStart"), v));
        EXPECT_FLOAT_EQ(v, 7.0f); // left alone: unchecked
        CameraCalibration back;
        back.load(&dev);
        const cv::Mat P = back.perspectiveFor(QSize(kImageW, kImageH));
        ASSERT_FALSE(P.empty());
        // The point (100, 50) must come back as x = 640 - 100 = 540 under the x mirror and as y =
        // 480 - 50 = 430 under the y mirror.
        std::vector<cv::Point2f> in{{100.0f, 50.0f}}, out;
        cv::perspectiveTransform(in, out, P);
        EXPECT_NEAR(out[0].x, c.mx ? kImageW - 100.0f : 100.0f, 1e-3);
        EXPECT_NEAR(out[0].y, c.my ? kImageH - 50.0f : 50.0f, 1e-3);
        EXPECT_EQ(protocol.logText(false).contains(QStringLiteral("WriteLensData()")), c.copied);
        // One warning when the copy was tried and refused, otherwise none. The dialog is accepted
        // in each case, so a failed copy does not undo the save.
        EXPECT_EQ(boxes.shown.size() - warningsBefore, c.copied && !c.copyOk ? 1 : 0);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    prefs.ViewMirrorX = prefs.ViewMirrorY = false;
}

TEST_F(HeadCameraWizard, SavedZStartLeavesOutTheSupportAndMaterialHeights)
{
    struct Case { bool focus, material; float z; };
    // The head is at 20 mm, the support is 3 mm and the material 2 mm high. Each height is taken
    // off only when the driver supports it, so with both it is 20 - 3 - 2 = 15.
    const Case cases[] = {{false, false, 20.0f}, {true, false, 17.0f}, {false, true, 18.0f}, {true, true, 15.0f}};
    LaserDocument document;
    document.materialHeight = 2.0f;
    // The document is a local of this test, so the global pointer must return to its old value
    // before the test ends.
    LaserDocument *previousDocument = appGlobals.document;
    appGlobals.document = &document;
    ToolState *state = appGlobals.toolModel.state();
    const AxisPosition previousPosition = state->positionOf(PositionSpace::Machine);
    // The Z height is read from the machine position kept in the tool state, so it is set there
    // and put back at the end.
    state->setPositionIn(AxisPosition(150.0f, 150.0f, 20.0f), PositionSpace::Machine, nullptr);
    prefs.setSupportHeight(3.0f);
    protocol.answers[QStringLiteral("SupportsZAxis")] = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << c.material);
        protocol.answers[QStringLiteral("SupportsFocusHeight")] = c.focus;
        protocol.answers[QStringLiteral("SupportsMaterialHeight")] = c.material;
        DeviceDefinition dev;
        dev.setBool(QStringLiteral("EnableZ"), true);
        // The device is global only while the wizard is being constructed, which is when the Z box
        // gets its state. It is cleared at once because it is a local of the loop.
        appGlobals.device = &dev;
        HeadCameraAlignmentWizard w;
        appGlobals.device = nullptr;
        w.device = &dev;
        ASSERT_TRUE(w.ui()->cbSaveZPosition->isEnabled());
        // Nothing in the test ticks the box, so this also shows that saving the height is the
        // default on a machine with Z.
        ASSERT_TRUE(w.ui()->cbSaveZPosition->isChecked());
        w.page = HeadCameraAlignmentWizard::kCameraPage;
        w.step = HeadCameraAlignmentWizard::kLastAutomatedStep;
        w.ui()->pbNext->setEnabled(true);
        w.ui()->pbNext->click();
        float z = 0.0f;
        ASSERT_TRUE(dev.getFloat(QStringLiteral("cameraHeadZStart"), z));
        EXPECT_FLOAT_EQ(z, c.z);
    }
    protocol.answers.clear();
    state->setPositionIn(previousPosition, PositionSpace::Machine, nullptr);
    appGlobals.document = previousDocument;
}

TEST(HeadCameraSchematic, OutlineRunsRoundTheImageAndFollowsTheLens)
{
    const std::vector<cv::Point2f> plain = imageBorderOutline(640, 480, nullptr, 32);
    // With 32 points on each side there are 128. They run clockwise from the top left, and each
    // side leaves its end corner to the next one.
    ASSERT_EQ(plain.size(), 128u);
    // The points lie on pixel centres, so the outline runs from 0.5 to 639.5 and not from 0 to
    // 640.
    EXPECT_EQ(plain[0], cv::Point2f(0.5f, 0.5f));
    EXPECT_EQ(plain[32], cv::Point2f(639.5f, 0.5f));
    EXPECT_EQ(plain[64], cv::Point2f(639.5f, 479.5f));
    EXPECT_EQ(plain[96], cv::Point2f(0.5f, 479.5f));
    CameraCalibration uncalibrated;
    // A calibration object that was never calibrated must count the same as none.
    EXPECT_EQ(imageBorderOutline(640, 480, &uncalibrated, 32), plain);

    CameraCalibration lens;
    // The same size as the picture, so the camera matrix applies without rescaling.
    lens.calibrationSize = QSize(640, 480);
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 500, 0, 320, 0, 500, 240, 0, 0, 1);
    lens.distortion = (cv::Mat_<double>(5, 1) << -0.3, 0.1, 0, 0, 0);
    lens.calibrated = true;
    const std::vector<cv::Point2f> corrected = imageBorderOutline(640, 480, &lens, 32);
    ASSERT_EQ(corrected.size(), 128u);
    // Barrel distortion corrected pushes the corners outwards, the edge middles less so.
    EXPECT_LT(corrected[0].x, 0.0f);
    EXPECT_LT(corrected[0].y, 0.0f);
    EXPECT_GT(corrected[64].x, 640.0f);
    // Mapping the corrected points back through the lens gives the border again.
    std::vector<cv::Point3f> rays;
    const cv::Mat K = lens.cameraMatrixFor(QSize(640, 480));
    // Dividing by the focal length turns a corrected pixel into a ray at depth 1, and
    // projectPoints puts the distortion back on. Column 0.5, for example, would become (0.5 - 320)
    // / 500 = -0.639.
    for (const cv::Point2f &p : corrected)
        rays.emplace_back(float((p.x - 320) / 500.0), float((p.y - 240) / 500.0), 1.0f);
    std::vector<cv::Point2f> back;
    cv::projectPoints(rays, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), K, lens.distortion, back);
    // OpenCV's iterative undistortion leaves a residual of a few hundredths of a pixel.
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].x, plain[i].x, 0.25) << i;
        EXPECT_NEAR(back[i].y, plain[i].y, 0.25) << i;
    }
}

// Python's OpenCV, a separate binding, corrects the same border for the standard and the
// fisheye model.
TEST(HeadCameraSchematic, CalibratedOutlinesMatchPythonOpenCv)
{
    struct Case { bool fisheye; const char *dist; };
    // The standard model takes five coefficients here, the fisheye model four; the number of parts
    // sets the size of the matrix below.
    const Case cases[] = {{false, "-0.3, 0.1, 0.001, -0.001, 0"}, {true, "0.05, -0.02, 0.003, -0.001"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fisheye);
        CameraCalibration lens;
        lens.calibrationSize = QSize(640, 480);
        // Unequal focal lengths and a centre beside the middle, so that swapped axes or an assumed
        // centre would show up in the result.
        lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 480, 0, 322, 0, 485, 238, 0, 0, 1);
        // The same text feeds both the lens here and the Python script, so the two sides cannot
        // drift apart.
        const QList<QByteArray> parts = QByteArray(c.dist).split(',');
        lens.distortion = cv::Mat(int(parts.size()), 1, CV_64F);
        for (int i = 0; i < parts.size(); ++i)
            lens.distortion.at<double>(i) = parts[i].trimmed().toDouble();
        lens.isFisheye = c.fisheye;
        lens.calibrated = true;
        const std::vector<cv::Point2f> ours = imageBorderOutline(640, 480, &lens, 8);
        // Rebuilds the border in the order of imageBorderOutline, with 8 points a side, since the
        // results are compared by index. The fisheye branch first derives a new camera matrix with
        // balance 1, which keeps the whole picture; the standard branch keeps K.
        const QByteArray script =
            QByteArray("import cv2, numpy as np\n"
                       "K = np.array([[480, 0, 322], [0, 485, 238], [0, 0, 1]], np.float64)\n"
                       "D = np.array([") + c.dist + "], np.float64)\n"
            "n, X, Y = 8, 639.0, 479.0\n"
            "p = [(i / n * X + 0.5, 0.5) for i in range(n)] + [(X + 0.5, j / n * Y + 0.5) for j in range(n)]\n"
            "p += [((n - j) / n * X + 0.5, Y + 0.5) for j in range(n)] + [(0.5, (n - j) / n * Y + 0.5) for j in range(n)]\n"
            "pts = np.array(p, np.float32).reshape(-1, 1, 2)\n"
            "I = np.eye(3)\n"
            + (c.fisheye ? "K2 = cv2.fisheye.estimateNewCameraMatrixForUndistortRectify(K, D, (640, 480), I, balance=1.0)\n"
                           "out = cv2.fisheye.undistortPoints(pts, K, D, R=I, P=K2, criteria=(3, 64, 0.01))\n"
                         : "out = cv2.undistortPoints(pts, K, D, R=I, P=K)\n")
            + "for q in out.reshape(-1, 2): print(q[0], q[1])\n";
        const testsupport::ToolResult r = testsupport::runPython(script);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        // Must hold before the loop, which reads one output line for every point.
        ASSERT_EQ(size_t(lines.size()), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            const QList<QByteArray> xy = lines[qsizetype(i)].simplified().split(' ');
            // A hundredth of a pixel: both sides are expected to run the same algorithm, so only
            // rounding may differ.
            EXPECT_NEAR(ours[i].x, xy[0].toDouble(), 1e-2) << i;
            EXPECT_NEAR(ours[i].y, xy[1].toDouble(), 1e-2) << i;
        }
    }
}

TEST(HeadCameraSchematic, ScenePolygonsDropNaNAndKeepInfinity)
{
    const float nan = std::nanf(""), inf = INFINITY;
    // Scaled by 2 and then shifted by (10, 20), the point (1, 2) becomes (12, 24). A point with
    // NaN in either coordinate is left out, so two of the four remain.
    const QPolygonF p = toScenePolygon({{1, 2}, {nan, 0}, {0, nan}, {inf, 1}}, 2.0f, QPointF(10, 20));
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0], QPointF(12, 24));
    EXPECT_TRUE(std::isinf(p[1].x()));
    // The arguments are x, y, width and height; the corners follow in order round the rectangle,
    // starting at the given point.
    EXPECT_EQ(rectCorners(1, 2, 3, 4),
              (std::vector<cv::Point2f>{{1, 2}, {4, 2}, {4, 6}, {1, 6}}));
}

TEST_F(HeadCameraWizard, SchematicPlacesTheBoardAndTheSceneRectangle)
{
    struct Case { float t; float g; int c; int d; };
    // The board measures 7t + 6g by 5t + 4g. Tags of 10 with gaps of 5 give 100 x 70; tags of 7.5
    // with gaps of 3.75 give 75 x 52.5, and the height is cut to 52.
    const Case cases[] = {{10.0f, 5.0f, 100, 70}, {7.5f, 3.75f, 75, 52}};
    QGraphicsView *view = wizard->ui()->gvWorkspace;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.t);
        HeadCameraFrameProcessingJob job(k.t);
        job.tagGap = k.g;
        // The scene is three board heights tall and has to fill the 630 px of the view: 630 / (3 *
        // 70) = 3 px per unit in the first case.
        const float f = 630.0f / (3.0f * float(k.d));
        // Fixed first, because the drawing scale is taken from the height of the view.
        view->setFixedHeight(630);
        wizard->updateWorkspaceSchematic(&job);
        // No homography: the board rectangle alone.
        ASSERT_EQ(wizard->schematicScene->items().size(), 1);
        const QRectF board = wizard->schematicScene->items().first()->boundingRect();
        // The bounding rectangle of an item includes its pen, hence the tolerance of more than a
        // pixel.
        EXPECT_NEAR(board.width(), double(float(k.c) * f), 1.5);
        EXPECT_NEAR(board.height(), double(float(k.d) * f), 1.5);

        // Board coordinates straight onto an image of the board's size (y up): the identity
        // inverse homography makes the frame edge the board rectangle itself.
        job.imageToBoard = (cv::Mat_<double>(3, 3) << 1, 0, 0, 0, -1, 0, 0, 0, 1);
        // The two matrices must stay inverses of each other, so this one is derived and not typed
        // in.
        job.boardToImage = job.imageToBoard.inv();
        job.width = float(k.c);
        job.height = float(k.d);
        job.image = cv::Mat(k.d, k.c, CV_8UC3, cv::Scalar(80, 80, 80));
        wizard->updateWorkspaceSchematic(&job);
        // One board width to the left and one board height above the board, so the board fills the
        // middle third both ways.
        EXPECT_EQ(view->sceneRect(), QRectF(-k.c * f, -k.d * f, 3 * k.c * f, 3 * k.d * f));
        // Exact numbers are compared only for this size, where the scale is the whole number 3.
        if (k.t == 10.0f) {
            EXPECT_EQ(view->sceneRect(), QRectF(-300, -210, 900, 630));
            // The middle of the board, (50, -35), at (150, 105).
            const QPolygonF mid = mapToScenePolygon(cv::Mat::eye(3, 3, CV_64F), {{50.0f, -35.0f}}, f,
                                                    QPointF(0, double(k.d) * f));
            // With the scale of 3 and a shift of one board height, x is 50 * 3 = 150 and y is -35
            // * 3 + 210 = 105.
            EXPECT_EQ(mid[0], QPointF(150, 105));
        }
        // Board rectangle, frame edge, rectified image, valid rectangle, raw border.
        EXPECT_EQ(wizard->schematicScene->items().size(), 5);
    }
}

} // namespace
