// The job preview dialog offscreen: the estimate against a second simulator, the statistics and
// speed texts, playback to the end, "Start here" with its menu and results, the picture saved
// through the file-dialog stand-in, the keys, the legend, and the preferences it restores and
// stores.
#include "ui/preview/PreviewDialog.h"

#include "core/DisplayUnits.h"
#include "support/FakeProtocol.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/preview/PreviewColours.h"
#include "ui/preview/SimulationWidget.h"
#include "ui/preview/Ui_PreviewDialog.h"

#include "PreviewFixtures.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace previewtest;
using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// The dialog with the keyboard state and the pop-up menu scripted.
class ScriptedPreview : public PreviewDialog
{
public:
    // Stands in for the real keyboard: a test sets it before the click or show whose Shift
    // handling it checks.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QList<QAction *> menuActions;
    QAction *choose = nullptr; // triggered from the menu when set

protected:
    Qt::KeyboardModifiers currentModifiers() const override { return modifiers; }
    // Replaces the pop-up, which would wait for a user. The entries on offer are recorded, then
    // the chosen one is triggered synchronously, so the dialog's result can be read as soon as the
    // button's click() returns.
    void runFromHereMenu(QMenu &menu) override
    {
        // Recorded before the trigger, because triggering an action may finish the dialog.
        menuActions = menu.actions();
        if (choose)
            choose->trigger();
    }
};

// A driver whose job-file answer the test sets.
class MenuProtocol : public FakeProtocol
{
public:
    bool jobFile = true;
    bool SupportsJobFile() override { return jobFile; }
};

// Shared ground for the dialog tests. The fixture owns the device and the plan that appGlobals and
// the dialogs point to, so a dialog from open() has to stay local to the test body and die before
// the fixture does.
class PreviewDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(appGlobals.theme.loadBuiltIn(false));
        makeGrblDevice(device);
        appGlobals.device = &device;
        appGlobals.protocol = nullptr;
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        appGlobals.prefs->Antialiasing = false;
        // The display unit is global state that the statistics test switches; TearDown puts this
        // value back so that later tests see the unit they started with.
        savedUnits = appGlobals.displayUnits.kind;
    }
    void TearDown() override
    {
        // device is a member of this fixture and a test's driver is a local of its body, so
        // neither pointer may stay in the globals for the next test.
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
        appGlobals.displayUnits.setKind(savedUnits);
    }
    // Returns a dialog with the fixture's plan loaded. Passing true appends the two layers to that
    // shared plan, so a test that opens a second dialog passes false to avoid doubling the job;
    // false on a fresh fixture gives a job without layers.
    std::unique_ptr<ScriptedPreview> open(bool twoLayers = true)
    {
        if (twoLayers)
            jobplans::addTwoLayerLines(plan);
        auto dialog = std::make_unique<ScriptedPreview>();
        dialog->setJob(&plan.builder, start);
        return dialog;
    }

    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    jobplans::Plan plan;
    Point2 start{0, 0};
    int savedUnits = 0;
};

TEST(PreviewTexts, JobTimesAndSpeedLabels)
{
    // Fractions of a second are cut off, not rounded: 59.9 stays 0:59. Hours appear from 3600 s
    // on, and the minutes are then padded to two digits: 3725.4 is 3600 + 2 * 60 + 5, so 1:02:05,
    // while 61 gives 1:01.
    const std::pair<float, const char *> times[] = {
        {3725.4f, "1:02:05"}, {59.9f, "0:59"}, {0.0f, "0:00"}, {61.0f, "1:01"}, {3600.0f, "1:00:00"}, {36000.5f, "10:00:00"},
    };
    for (const auto &[seconds, text] : times)
        EXPECT_EQ(formatJobTime(seconds), QLatin1String(text)) << seconds;

    struct Speed
    {
        int value;
        float speed;
        const char *label;
    };
    // The slider's whole range, from -3 to 5, with the factor and the label for each step. Steps
    // below zero are labelled as divisions, so 0.2 reads "/ 5".
    const Speed speeds[] = {
        {-3, 0.1f, "/ 10"}, {-2, 0.2f, "/ 5"}, {-1, 0.5f, "/ 2"}, {0, 1.0f, "x 1"}, {1, 2.0f, "x 2"},
        {2, 5.0f, "x 5"},   {3, 10.0f, "x 10"}, {4, 20.0f, "x 20"}, {5, 40.0f, "x 40"},
    };
    // Whole slider units per tick, rounded: real time at x 1.
    const struct
    {
        float speed;
        qint64 ms;
        // The slider has 200 units per second, so units = speed * ms * 200 / 1000, rounded. 0.2 *
        // 63 * 0.2 is 2.52 and gives 3; 0.1 * 20 * 0.2 is 0.4 and gives 0, a tick that does not
        // move the slider.
        int units;
    } ticks[] = {{0.1f, 50, 1}, {1.0f, 50, 10}, {40.0f, 50, 400}, {0.1f, 20, 0}, {0.2f, 63, 3}, {1.0f, 0, 0}};
    for (const auto &t : ticks)
        EXPECT_EQ(PreviewDialog::playbackAdvance(t.speed, t.ms), t.units) << t.speed << " " << t.ms;

    PreviewDialog dialog;
    for (const Speed &s : speeds) {
        SCOPED_TRACE(s.value);
        // A QSlider signals a change only when its value differs. The table climbs one step at a
        // time, so every row after the first is a real change that has to update both the speed
        // and the label.
        dialog.form().hsPlaySpeed->setValue(s.value);
        EXPECT_FLOAT_EQ(dialog.playSpeed, s.speed);
        EXPECT_EQ(dialog.form().lblPlaySpeed->text(), QLatin1String(s.label));
    }
}

TEST_F(PreviewDialogTest, StatisticsInMillimetresAndInches)
{
    // No layers are needed: the figures are planted in the view below, and updateStatistics()
    // builds the text from them.
    auto dialog = open(false);
    SimulationWidget *v = dialog->view();
    v->cutDistance = 254.4f;
    v->cutTime = 3725.4f;
    v->rapidDistance = 25.4f;
    v->rapidTime = 59.9f;
    v->totalTime = 3785.3f;
    // Kind 0 shows millimetres and kind 2 inches. 254.4 mm becomes 254 mm or 254.4 / 25.4 = 10 in,
    // and 25.4 mm becomes 25 mm or 1 in. The total of 3785.3 s is 3600 + 3 * 60 + 5, so 1:03:05 in
    // both.
    const std::pair<int, const char *> cases[] = {
        {0, "Cut distance: 254 mm (~1:02:05)   Rapid moves: 25 mm (~0:59)   Total time estimated: 1:03:05"},
        {2, "Cut distance: 10 in (~1:02:05)   Rapid moves: 1 in (~0:59)   Total time estimated: 1:03:05"},
    };
    for (const auto &[kind, text] : cases) {
        appGlobals.displayUnits.setKind(kind);
        dialog->updateStatistics();
        EXPECT_EQ(dialog->form().lblCutStats->text(), QLatin1String(text)) << kind;
    }
}

TEST_F(PreviewDialogTest, EstimateIsTheSimulatorsAndTheWholeJobShowsFirst)
{
    auto dialog = open();
    // Built after open(), which is what puts the layers into the plan. This second simulator gives
    // an estimate that does not come from the dialog under test.
    Reference ref(plan.builder, start, &device);
    // Seconds become slider units at 200 per second, rounded half up, plus one more. A job of 1.5
    // s would give 300 + 1 = 301, so the last position lies past the end of the final move.
    const int expectedMax = int(std::floor(ref.total * 200.0 + 0.5)) + 1;
    EXPECT_EQ(dialog->maxPosition, expectedMax);
    EXPECT_TRUE(dialog->form().lblCutStats->text().endsWith(
        QStringLiteral("Total time estimated: ") + formatJobTime(float(ref.total))));
    QSlider *slider = dialog->form().hsProgress;
    EXPECT_EQ(slider->maximum(), expectedMax);
    EXPECT_EQ(slider->value(), expectedMax);
    EXPECT_EQ(slider->pageStep(), expectedMax / 100);
    // The dialog opens on the last position, where no move is left to start from, so the button is
    // off until the slider leaves the end and goes off again on its return.
    EXPECT_FALSE(dialog->form().pbRunFromHere->isEnabled());
    slider->setValue(expectedMax / 2);
    EXPECT_TRUE(dialog->form().pbRunFromHere->isEnabled());
    EXPECT_EQ(dialog->form().lblTime->text(), formatJobTime(float(expectedMax / 2) / 200.0f));
    slider->setValue(expectedMax);
    EXPECT_FALSE(dialog->form().pbRunFromHere->isEnabled());
}

TEST_F(PreviewDialogTest, PlayRewindsAtTheEndAndStopsThere)
{
    auto dialog = open();
    // Step 5 is x 40, which keeps the wait for the end of the job short.
    dialog->form().hsPlaySpeed->setValue(5);
    QPushButton *play = dialog->form().pbPlay;
    QSlider *slider = dialog->form().hsProgress;
    play->click();
    EXPECT_TRUE(dialog->playing);
    // Read straight after click(), before the event loop can deliver a playback tick, so the
    // rewound position is still exactly 0.
    EXPECT_EQ(slider->value(), 0) << "Play at the end starts from the beginning";
    EXPECT_EQ(play->text(), QStringLiteral("Pause"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->playing, 10000);
    EXPECT_EQ(slider->value(), dialog->maxPosition);
    // Play is a checkable button; reaching the end has to release it as well as restore its text,
    // or the next click would count as a pause.
    EXPECT_FALSE(play->isChecked());
    EXPECT_EQ(play->text(), QStringLiteral("Play"));

    // Pausing half-way keeps the place.
    slider->setValue(10);
    play->click();
    EXPECT_EQ(slider->value(), 10);
    play->click();
    EXPECT_FALSE(dialog->playing);
    // The place is read after the pause, not assumed to be 10, since what matters is that it stays
    // put from here on.
    const int paused = slider->value();
    // The speed is still x 40, so a timer left running would advance up to 40 * 0.12 * 200 = 960
    // units in this time, or reach the end.
    QTest::qWait(120);
    EXPECT_EQ(slider->value(), paused);
}

TEST_F(PreviewDialogTest, StartHereTakesThePlanPositionUnderThePlayback)
{
    MenuProtocol protocol;
    protocol.answers[QStringLiteral("SupportsSendToMemory")] = true;
    appGlobals.protocol = &protocol;
    {
        // The probe supplies the slider range and the names of the actions. It stays open for the
        // whole block because f refers to its form.
        auto probe = open();
        Reference ref(plan.builder, start, &device);
        const int max = probe->maxPosition;
        const Ui_PreviewDialog &f = probe->form();
        struct Case
        {
            double share;
            QAction *action;
            int mode;
        };
        // Three places spread over the job, each paired with a different menu entry, so both the
        // resume point and the mode number are checked per entry.
        const Case cases[] = {
            {0.1, f.actionStartFromHere, 1}, {0.45, f.actionSendFromHere, 2}, {0.8, f.actionSaveFromHere, 3},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.mode);
            // A new dialog for each case, because the chosen action accepts it. It is loaded
            // directly from the plan that open() has already filled.
            ScriptedPreview dialog;
            dialog.setJob(&plan.builder, start);
            const int p = int(max * c.share);
            dialog.form().hsProgress->setValue(p);
            // The reference simulator takes seconds, so the slider position is divided by the 200
            // units per second.
            ref.headAt(double(p) / 200.0);
            // Start values that differ from a real index, so ids left unset would not pass for the
            // first item.
            int32_t item = -1, pass = -1, primitive = -1;
            ASSERT_TRUE(ref.sim.currentIds(item, pass, primitive));
            // The same action of this dialog's own form.
            dialog.choose = dialog.findChild<QAction *>(c.action->objectName());
            // The click goes through the overridden runFromHereMenu(), which triggers choose; the
            // dialog is finished by the time the call returns.
            dialog.form().pbRunFromHere->click();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(dialog.fromHere);
            EXPECT_EQ(dialog.fromHereMode, c.mode);
            // The item, pass and primitive under the playback are what the job resumes from, and
            // they must match the reference simulator's answer for the same moment.
            EXPECT_EQ(dialog.resumeItem, item);
            EXPECT_EQ(dialog.resumePass, pass);
            EXPECT_EQ(dialog.resumePoint, primitive);
        }
    }

    // At the end of the job there is no move to start from: nothing happens.
    ScriptedPreview atEnd;
    atEnd.setJob(&plan.builder, start);
    // Triggered directly, because the button that opens the menu is disabled at the end of the
    // job.
    atEnd.form().actionStartFromHere->trigger();
    EXPECT_FALSE(atEnd.fromHere);
    EXPECT_EQ(atEnd.result(), 0);
}

TEST_F(PreviewDialogTest, StartHereMenuFollowsTheDriver)
{
    auto dialog = open();
    const Ui_PreviewDialog &f = dialog->form();
    MenuProtocol protocol;
    struct Case
    {
        const char *what;
        Protocol *driver;
        bool send, jobFile;
        // The list is compared in order: start comes first, then send, then save.
        QList<QAction *> expected;
    };
    // The first row has both abilities set to true but no driver, which shows that they count only
    // when a driver is present. Starting from here is offered in every row.
    const Case cases[] = {
        {"no driver", nullptr, true, true, {f.actionStartFromHere}},
        {"both", &protocol, true, true, {f.actionStartFromHere, f.actionSendFromHere, f.actionSaveFromHere}},
        {"job file only", &protocol, false, true, {f.actionStartFromHere, f.actionSaveFromHere}},
        {"neither", &protocol, false, false, {f.actionStartFromHere}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        protocol.answers[QStringLiteral("SupportsSendToMemory")] = c.send;
        protocol.jobFile = c.jobFile;
        appGlobals.protocol = c.driver;
        // Moves off the end of the job. The button is disabled there, and a click on a disabled
        // button would leave menuActions from the case before.
        dialog->form().hsProgress->setValue(1);
        f.pbRunFromHere->click();
        EXPECT_EQ(dialog->menuActions, c.expected);
        // choose is null in this test, so the menu is recorded and nothing is picked; that is why
        // one dialog can serve every case.
        EXPECT_FALSE(dialog->fromHere);
    }
}

TEST_F(PreviewDialogTest, KeysZoomEscapeAcceptsAndEnterIsSwallowed)
{
    auto dialog = open();
    SimulationWidget *v = dialog->view();
    const float zoom = v->zoom;
    // Plus and Equal both zoom in by 1.25, and Minus zooms by 0.8. As 1.25 * 0.8 is 1, one step
    // out undoes one step in.
    QTest::keyClick(dialog.get(), Qt::Key_Plus);
    EXPECT_FLOAT_EQ(v->zoom, zoom * 1.25f);
    QTest::keyClick(dialog.get(), Qt::Key_Equal);
    EXPECT_FLOAT_EQ(v->zoom, zoom * 1.25f * 1.25f);
    QTest::keyClick(dialog.get(), Qt::Key_Minus);
    EXPECT_NEAR(v->zoom, zoom * 1.25f * 1.25f * 0.8f, 1e-5f);
    // A QDialog normally presses its default button on Return; here the dialog must stay open.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    QTest::keyClick(dialog.get(), Qt::Key_A);
    EXPECT_EQ(dialog->result(), 0);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // Differs from QDialog's own handling, where Escape rejects.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(PreviewDialogTest, FinishStoresChoicesOnAcceptAndTheGeometryAlways)
{
    AppPrefs *prefs = appGlobals.prefs;
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted);
        prefs->PreviewInverted = false;
        prefs->PreviewPlaySpeed = 0;
        // A value no window has, so the 600 found later must have been written by this dialog as
        // it finished.
        prefs->PreviewSizeX = -1;
        // The first pass, the rejected one, fills the plan; the second reuses it.
        auto dialog = open(!accepted);
        dialog->resize(600, 450);
        // setChecked() does not emit clicked(), so the preference stays as it was until the dialog
        // is accepted. The click() calls further down take the path that stores at once.
        dialog->form().cbInvert->setChecked(true);
        dialog->form().hsPlaySpeed->setValue(3);
        if (accepted)
            dialog->accept();
        else
            dialog->reject();
        EXPECT_EQ(prefs->PreviewInverted, accepted);
        EXPECT_EQ(prefs->PreviewPlaySpeed, accepted ? 3 : 0);
        // The window's size and place are checked in both passes: they are stored on reject too,
        // unlike the choices above.
        EXPECT_EQ(prefs->PreviewSizeX, 600.0f);
        EXPECT_EQ(prefs->PreviewSizeY, 450.0f);
        EXPECT_EQ(prefs->PreviewPosX, float(dialog->pos().x()));
    }
    // A click on a choice is stored at once.
    auto dialog = open(false);
    // click() toggles, so these checks also rely on shading starting off and traversals starting
    // on.
    dialog->form().cbShadeByPower->click();
    EXPECT_TRUE(prefs->PreviewShadeByPower);
    EXPECT_TRUE(dialog->view()->shadeByPower);
    dialog->form().cbShowTraversals->click();
    EXPECT_FALSE(prefs->PreviewShowTraversals);
    EXPECT_FALSE(dialog->view()->showTraversals);

    // The next dialog starts from the stored choices.
    prefs->PreviewInverted = true;
    // Set before the dialog is constructed, because the constructor reads the stored choices; no
    // job is loaded here.
    prefs->PreviewPlaySpeed = -3;
    PreviewDialog next;
    EXPECT_TRUE(next.form().cbInvert->isChecked());
    EXPECT_TRUE(next.view()->invert);
    EXPECT_TRUE(next.form().cbShadeByPower->isChecked());
    EXPECT_FALSE(next.form().cbShowTraversals->isChecked());
    EXPECT_FLOAT_EQ(next.playSpeed, 0.1f);
    EXPECT_EQ(next.form().lblPlaySpeed->text(), QStringLiteral("/ 10"));
    // isHidden() tells an explicit hide apart from a dialog that has simply not been shown, for
    // which isVisible() is false on every child.
    EXPECT_TRUE(next.form().cbBacklash->isHidden());
}

TEST_F(PreviewDialogTest, FirstShowRestoresTheWindowOnlyOntoAScreen)
{
    AppPrefs *prefs = appGlobals.prefs;
    // The cases are placed relative to the real available area, so they do not depend on the size
    // of the test platform's screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *what;
        // w is the stored width; 0 stands for no size stored. The height is the same 500 in every
        // case.
        float x, y, w;
        Qt::KeyboardModifiers modifiers;
        bool restored;
    };
    const Case cases[] = {
        {"on the screen", float(screen.x() + 10), float(screen.y() + 20), 700, Qt::NoModifier, true},
        {"Shift held", float(screen.x() + 10), float(screen.y() + 20), 700, Qt::ShiftModifier, false},
        {"no size stored", float(screen.x() + 10), float(screen.y() + 20), 0, Qt::NoModifier, false},
        {"on no screen", float(screen.right() + 5000), 20, 700, Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prefs->PreviewPosX = c.x;
        prefs->PreviewPosY = c.y;
        prefs->PreviewSizeX = c.w;
        prefs->PreviewSizeY = 500;
        ScriptedPreview dialog;
        // Has to be set before show(), since the first show decides whether to restore.
        dialog.modifiers = c.modifiers;
        dialog.show();
        // The flag is cleared even when nothing was restored, so Shift on the first show is not
        // followed by a restore on the second.
        EXPECT_FALSE(dialog.firstShow);
        // One check for both outcomes: the size is 700 by 500 exactly when the case expects a
        // restore.
        EXPECT_EQ(dialog.size() == QSize(700, 500), c.restored);
        if (c.restored) {
            EXPECT_EQ(dialog.pos(), QPoint(int(c.x), int(c.y)));
        }
        // A later show restores nothing.
        dialog.hide();
        // A size unlike the stored 700 by 500, so a second restore would show up as a change.
        dialog.resize(760, 520);
        dialog.show();
        EXPECT_EQ(dialog.size(), QSize(760, 520));
        dialog.hide();
    }
}

TEST_F(PreviewDialogTest, NegativeImageJobsOpenInverted)
{
    struct Case
    {
        int negativeImages, otherLayers;
        bool inverted;
    };
    // The view opens inverted when there is a negative image and such layers are at least as many
    // as the others: 1 against 1 inverts, 1 against 2 does not, and 0 against 1 does not.
    const Case cases[] = {{1, 0, true}, {2, 1, true}, {1, 1, true}, {1, 2, false}, {0, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.negativeImages << " negative, " << c.otherLayers << " other");
        // A plan of its own for each case, because layers add up in the fixture's plan.
        jobplans::Plan local;
        for (int i = 0; i < c.negativeImages; ++i)
            local.layer(QStringLiteral("Image"), CutType::Image)->negative = true;
        for (int i = 0; i < c.otherLayers; ++i)
            local.layer(QStringLiteral("Line"), CutType::Line);
        local.builder.jobSettings.append(nullptr); // skipped
        // With the stored choice off, an inverted view can come only from the job.
        appGlobals.prefs->PreviewInverted = false;
        PreviewDialog dialog;
        dialog.setJob(&local.builder, start);
        EXPECT_EQ(dialog.form().cbInvert->isChecked(), c.inverted);
        EXPECT_EQ(dialog.view()->invert, c.inverted);
        // The inversion taken from the job must not be written back as the user's own choice.
        EXPECT_FALSE(appGlobals.prefs->PreviewInverted);
    }
}

TEST_F(PreviewDialogTest, LegendShowsTheColourTheCutsAreDrawnIn)
{
    auto dialog = open();
    const Ui_PreviewDialog &f = dialog->form();
    // The swatch pixmap keeps premultiplied pixels: a translucent fill comes back rounded.
    auto sameColour = [](QLabel *label, const QColor &want) {
        const QColor got = label->pixmap().toImage().pixelColor(2, 2);
        // Alpha is stored as it is and compared exactly. The colours are multiplied by it and
        // divided back: red 200 at alpha 100 is kept as 78 and returns as 199, which is why each
        // channel may be off by 2.
        return got.alpha() == want.alpha() && std::abs(got.red() - want.red()) <= 2
               && std::abs(got.green() - want.green()) <= 2 && std::abs(got.blue() - want.blue()) <= 2;
    };
    // The checks below hold for backlash display switched off: the cut swatch then uses the
    // kPreviewBacklash colour, and the separate backlash entries are hidden.
    ASSERT_FALSE(previewShowBacklash);
    EXPECT_TRUE(sameColour(f.lblLegendCutImg, previewColour(kPreviewBacklash)));
    EXPECT_TRUE(sameColour(f.lblLegendMoveImg, previewColour(kPreviewMove)));
    EXPECT_TRUE(f.lblLegendCutImg->text().isEmpty());
    EXPECT_TRUE(f.lblLegendBacklashLowText->isHidden());
    EXPECT_TRUE(f.lblLegendBacklashHighImg->isHidden());
    const QColor cut = previewColour(kPreviewBacklash);
    // The caption carries the cut colour in its style sheet, searched for as lower-case #rrggbb
    // without the alpha.
    EXPECT_TRUE(f.lblLegendCutText->styleSheet().contains(
        QString::asprintf("#%02x%02x%02x", cut.red(), cut.green(), cut.blue())));

    // Inverted, the cut colour and the ground trade places.
    f.cbInvert->click();
    EXPECT_TRUE(sameColour(f.lblLegendCutImg, previewColour(kPreviewBackground)));
    f.cbShowLegend->click();
    EXPECT_TRUE(f.lblLegendCutText->isHidden());
    EXPECT_TRUE(f.lblLegendMoveImg->isHidden());
}

// ---- Saving the picture through the file-dialog stand-in ----

class PreviewSaveTest : public PreviewDialogTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because it prepares the globals whose preferences are
        // changed next.
        PreviewDialogTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        appGlobals.prefs->UseExternalFileDialog = true;
        setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));
        qputenv("KF_FAKE_DIALOG_EXIT", "1");
    }
    void TearDown() override
    {
        // The program setting and the environment variables belong to the whole process and would
        // otherwise carry over into later tests.
        setFileDialogProgram(QString());
        qunsetenv("KF_FAKE_DIALOG_ANSWER");
        qunsetenv("KF_FAKE_DIALOG_EXIT");
        PreviewDialogTest::TearDown();
    }
    // The stand-in answers the save request with path, as the user's choice.
    void answerWith(const QString &path)
    {
        // The variable names a file that holds the answer, not the chosen path itself.
        const QString answer = dir.filePath(QStringLiteral("answer"));
        QFile f(answer);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The path is wrapped in a UTF-8 byte order mark and a line end, so the picture lands at
        // path only if the reader strips both. The file is flushed when f goes out of scope,
        // before the save is clicked.
        f.write("\xef\xbb\xbf" + path.toUtf8() + "\r\n");
        qputenv("KF_FAKE_DIALOG_ANSWER", answer.toLocal8Bit());
    }

    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
};

TEST_F(PreviewSaveTest, ShiftSavesTransparentAndTheFolderIsRemembered)
{
    InstalledMessageBoxes installed(boxes);
    auto dialog = open();
    dialog->resize(500, 400);
    // The dialog is not shown in this test, so grab() makes the view paint once before a picture
    // is saved.
    dialog->view()->grab();
    struct Case
    {
        const char *file;
        Qt::KeyboardModifiers modifiers;
        // Alpha near the picture's corner: 255 is an opaque ground, 0 a transparent one. Shift
        // alone gives 0, and Shift with Ctrl gives 255, so testing for the Shift bit by itself
        // would not be enough.
        int cornerAlpha;
    };
    const Case cases[] = {
        {"plain.png", Qt::NoModifier, 255},
        {"shift.png", Qt::ShiftModifier, 0},
        {"shift-ctrl.png", Qt::ShiftModifier | Qt::ControlModifier, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QStringLiteral("out/%1").arg(QLatin1String(c.file)));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
        answerWith(path);
        dialog->modifiers = c.modifiers;
        dialog->form().pbSaveImage->click();
        const QImage saved(path);
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.pixelColor(1, 1).alpha(), c.cornerAlpha);
        // The folder is remembered, not the file name.
        EXPECT_EQ(appGlobals.prefs->LastExportPath, QFileInfo(path).absolutePath());
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(PreviewSaveTest, APictureThatCannotBeWrittenIsReported)
{
    InstalledMessageBoxes installed(boxes);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Read and execute without write: the folder can be entered, but no file can be created in it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const QString path = locked + QStringLiteral("/x.png");
    {
        // Root writes anyway; then a folder that does not exist stands in.
        QFile probe(locked + QStringLiteral("/probe"));
        // If the probe opens, the permissions do not bind this user. Write access is then given
        // back, which makes isWritable() below choose the other target.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    // Either way the save has to fail: "gone" is never created, and the locked folder refuses new
    // files.
    const QString target = QFileInfo(locked).isWritable() ? dir.filePath(QStringLiteral("gone/x.png")) : path;
    // A marker that must survive, because a failed save may not change the remembered folder.
    appGlobals.prefs->LastExportPath = QStringLiteral("/before");
    answerWith(target);
    auto dialog = open();
    dialog->form().pbSaveImage->click();
    // Stops the test when no box appeared, as first() must not be called on an empty list.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Save Image"));
    EXPECT_EQ(boxes.shown.first().text, QStringLiteral("The image could not be saved to %1.").arg(target));
    EXPECT_EQ(appGlobals.prefs->LastExportPath, QStringLiteral("/before"));
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
