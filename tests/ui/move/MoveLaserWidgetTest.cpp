// The move panel in the offscreen main window with a recording driver: its form, the unit
// conversions at its border, the jog-button enabling, saved positions, test fire, the
// override page, and the endings of a continuous jog pressed on the panel.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/Core_MachineControl.h"
#include "support/FakeProtocol.h"
#include "support/ModalWatch.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/move/FeederOptions.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/move/Ui_FeederOptions.h"
#include "ui/move/Ui_MoveLaserWidget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using testsupport::FakeProtocol;

namespace {

// Works the move panel inside an offscreen main window while a fake driver records each call as
// text instead of moving anything. The fixture points the globals at its own device and driver and
// sets the shared tool settings to known values, which reappear in the expected calls. Tests
// follow both directions: from units, settings and positions into the form, and from the form
// through settings and machine control to the driver. They clear the log just before the step
// under test, so the compared lists hold that step's calls. The window must be gone before the
// fixture's device and driver are.
constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;

// The recording driver with the jog capabilities the panel asks about and the XYZ move.
class MoveFake : public FakeProtocol
{
public:
    // Answers come from a table and default to true, so a test needs to enter only what the driver
    // is to lack.
    bool SupportsJogXY() override { return answers.value(QStringLiteral("SupportsJogXY"), true); }
    bool SupportsJogZ() override { return answers.value(QStringLiteral("SupportsJogZ"), true); }
    bool SupportsJogA() override { return answers.value(QStringLiteral("SupportsJogA"), true); }
    bool SupportsZAxis() override { return answers.value(QStringLiteral("SupportsZAxis"), true); }
    bool JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power, int mode) override
    {
        // Read back through operations() as, for example, JogXYZ(10, 20, 3, 100, 10, 0, 2): the
        // point, the XY speed, the Z speed, the power and the mode.
        log.append({QStringLiteral("JogXYZ"),
                    {num(x), num(y), num(z), num(xySpeed), num(zSpeed), num(power), QString::number(mode)},
                    false});
        return true;
    }
};

// The window's own reaction to a change of units, reachable from the test.
class MoveWindow : public MainWindow
{
public:
    using MainWindow::updateUnitLabels;
    using MainWindow::runFeederOptions;
};

class MoveLaserWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Built before the globals get the device and driver, so start-up runs without either.
        window = std::make_unique<MoveWindow>();
        device.Name = QStringLiteral("Move test");
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        appGlobals.device = &device;
        appGlobals.protocol = &fake;
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        // In kind 0 the form shows the stored millimetres and mm/s unchanged.
        appGlobals.deviceUnits.setKind(0);
        ToolSettings &s = settings();
        // The tool settings are global and would keep what an earlier test left. The values chosen
        // here show up later, such as the speed 100 in JogXY(10, 20, 100, 0, 2).
        s.setContinuousJog(false, nullptr);
        s.setFireEnabled(false, nullptr);
        s.setJogSpeed(100.0f, nullptr);
        s.setJogZSpeed(10.0f, nullptr);
        s.setJogDistance(10.0f, nullptr);
        s.setJogZDistance(5.0f, nullptr);
        appGlobals.toolModel.state()->setFiring(false, nullptr);
        // Without a device at start-up the window keeps the dock hidden and disabled.
        window->moveDock->setEnabled(true);
        panel = window->moveDock->moveLaserWidget();
        f = panel->form();
        // Buttons are switched on directly, since no capability check has run for this driver yet.
        // The casts give the braced list a single element type.
        for (QWidget *w : {static_cast<QWidget *>(f->pbJogXPos), static_cast<QWidget *>(f->pbJogZPos),
                           static_cast<QWidget *>(f->pbJogAPos)})
            w->setEnabled(true);
    }
    void TearDown() override
    {
        // The global pointers are cleared while the device and the fake still exist, and only then
        // does the window go. Clearing the modified mark leaves the closing window no unsaved
        // changes to deal with.
        appGlobals.deviceUnits.setKind(0);
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
    }

    static ToolSettings &settings() { return *appGlobals.toolModel.settings(); }
    // The opening bracket is part of the match, so asking for JogXY does not also return the
    // JogXYZ calls.
    QStringList operations(const char *name) const
    {
        QStringList out;
        for (const QString &op : fake.operations())
            if (op.startsWith(QLatin1String(name) + QLatin1Char('(')))
                out << op;
        return out;
    }
    // Needed where focus, activation or real mouse clicks matter. The dock is shown separately
    // because the window keeps it hidden when it starts without a device. A failed ASSERT leaves
    // only this helper.
    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->moveDock->show();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    MoveFake fake;
    // Declared after the folders, the device and the driver, so that it is destroyed before them.
    std::unique_ptr<MoveWindow> window;
    // The panel and its form belong to the window's dock; both pointers are dead once the dock or
    // the window is deleted.
    MoveLaserWidget *panel = nullptr;
    Ui_MoveLaserWidget *f = nullptr;
};

TEST_F(MoveLaserWidgetTest, DockFormNamesTabOrderAndRanges)
{
    MoveLaserDock *dock = window->moveDock;
    EXPECT_EQ(dock->objectName(), QStringLiteral("Move"));
    EXPECT_EQ(dock->sizeHint(), QSize(320, 200));
    EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
    EXPECT_EQ(dockRegistry.docks.value(QStringLiteral("DockState_Move")), dock);
    EXPECT_EQ(panel->objectName(), QStringLiteral("MoveLaserWidget"));
    EXPECT_EQ(f->swPanes->currentWidget(), f->pg_Move);

    // The expected Tab order by object name. A new control belongs here at its place in the order,
    // otherwise the walk below passes over it.
    const char *order[] = {
        "pbQueryPos", "sbXCoord", "sbYCoord", "pbGoToPos", "cbSavedPositions", "pbManagePositions",
        "pbJogANeg", "pbJogYPos", "pbJogAPos", "pbJogXNeg", "pbHomeXY", "pbJogXPos", "pbJogZNeg",
        "pbJogYNeg", "pbJogZPos", "cbJogContinuous", "sbJogDistance", "sbJogSpeed", "sbJogZDistance",
        "sbJogZSpeed", "pbSetOrigin", "pbClearOrigin", "pbSetFinishPos", "pbFocusZ", "sbFirePower",
        "pbFire", "pbSpeedAdd10", "pbSpeedAdd1", "pbSpeedReset", "pbSpeedSub1", "pbSpeedSub10",
        "pbPowerAdd10", "pbPowerAdd1", "pbPowerReset", "pbPowerSub1", "pbPowerSub10",
    };
    QSet<QWidget *> listed;
    for (const char *name : order)
        listed.insert(panel->findChild<QWidget *>(QLatin1String(name)));
    // A name that is misspelt or gone gives a null entry; this stops the test before the walk uses
    // it.
    ASSERT_FALSE(listed.contains(nullptr));
    QWidget *current = panel->findChild<QWidget *>(QLatin1String(order[0]));
    for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) {
        SCOPED_TRACE(order[i]);
        // The chain also holds labels, frames and the fields' own line edits; skip them.
        QWidget *next = current->nextInFocusChain();
        // The focus chain is a ring, so the second condition ends the walk after one full round if
        // no other listed widget turns up.
        while (!listed.contains(next) && next != current)
            next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName(), QLatin1String(order[i]));
        // Goes on from the expected widget, not from the one found, so a single misplaced control
        // does not make all later steps fail.
        current = panel->findChild<QWidget *>(QLatin1String(order[i]));
    }

    EXPECT_DOUBLE_EQ(f->sbFirePower->maximum(), 20.0);
    EXPECT_DOUBLE_EQ(f->sbFirePower->singleStep(), 0.25);
    EXPECT_EQ(f->sbFirePower->decimals(), 2);
    EXPECT_DOUBLE_EQ(f->sbXCoord->maximum(), 10000.0);
    EXPECT_TRUE(f->pbFire->isCheckable());
    EXPECT_EQ(f->pbPowerSub10->text(), QStringLiteral("-10%"));
    EXPECT_TRUE(f->pbManagePositions->isEnabled());
    // Ranged for the units at the connection, not the form's first -5000..5000.
    EXPECT_DOUBLE_EQ(f->sbJogDistance->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(f->sbJogDistance->maximum(), 10000.0);
    EXPECT_DOUBLE_EQ(f->sbJogZDistance->maximum(), 5000.0);

    // Loading the power field writes nothing back and the field clamps it.
    panel->setFirePower(35.0f);
    // 35 lies above the field's maximum of 20. The getter below returning false shows that the
    // device has no power key yet, so neither the 35 nor the clamped 20 was stored.
    EXPECT_DOUBLE_EQ(f->sbFirePower->value(), 20.0);
    float stored = -1.0f;
    EXPECT_FALSE(device.getFloat(QStringLiteral("LaserFire_Power"), stored));
}

TEST_F(MoveLaserWidgetTest, UnitsConvertAtTheBorderAndLoadingWritesNothingBack)
{
    constexpr float kMmPerInch = 25.4f;
    // Settings are kept in mm and mm/s, and each row gives the factors to the shown units. Kind 3,
    // for instance, shows a speed of 100 mm/s as 100 * 60 / 25.4 = 236.2 inches per minute. Kinds
    // 4 and 5 mix inches for lengths with millimetres for speeds, so the two factors cannot be
    // derived from each other.
    struct Case { int kind; float lengthFactor; float speedFactor; int decimals; };
    const Case cases[] = {
        {0, 1.0f, 1.0f, 2},
        {1, 1.0f, 60.0f, 2},
        {2, 1.0f / kMmPerInch, 1.0f / kMmPerInch, 3},
        {3, 1.0f / kMmPerInch, 60.0f / kMmPerInch, 3},
        {4, 1.0f / kMmPerInch, 1.0f, 3},
        {5, 1.0f / kMmPerInch, 60.0f, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        appGlobals.deviceUnits.setKind(c.kind);
        // Counts the writes to the settings while the fields are filled. If loading wrote back,
        // rounding would creep in: 10 mm shown as 0.394 in would return as 10.0076 mm.
        QSignalSpy written(appGlobals.toolModel.settings(), &ToolSettings::updated);
        panel->updateUnits();
        EXPECT_EQ(written.count(), 0);
        EXPECT_NEAR(f->sbJogSpeed->value(), 100.0 * c.speedFactor, 0.1);
        EXPECT_NEAR(f->sbJogZSpeed->value(), 10.0 * c.speedFactor, 0.1);
        EXPECT_NEAR(f->sbJogDistance->value(), 10.0 * c.lengthFactor, 0.01);
        EXPECT_NEAR(f->sbJogZDistance->value(), 5.0 * c.lengthFactor, 0.01);
        EXPECT_NEAR(f->sbJogSpeed->maximum(), 1000.0 * c.speedFactor, 0.5);
        EXPECT_NEAR(f->sbJogZDistance->maximum(), 5000.0 * c.lengthFactor, 0.5);
        EXPECT_EQ(f->lbDistUnit->text(), appGlobals.deviceUnits.lengthAbbrev);
        EXPECT_EQ(f->lbSpeedUnit->text(), appGlobals.deviceUnits.speedAbbrev);

        // The first three are lengths and scale with the units: 25.4 mm reads 1.000 in inches. The
        // fourth, U, stays 7.5 in each kind and takes over only the number of decimals.
        panel->updatePosition(AxisPosition(25.4f, 50.8f, 2.54f, 7.5f));
        // The labels follow the default locale, so the expected text is built with it too and the
        // decimal separator matches.
        const QLocale locale;
        EXPECT_EQ(f->lblXPos->text(), QStringLiteral("X: ") + locale.toString(25.4 * c.lengthFactor, 'f', c.decimals));
        EXPECT_EQ(f->lblZPos->text(), QStringLiteral("Z: ") + locale.toString(2.54 * c.lengthFactor, 'f', c.decimals));
        EXPECT_EQ(f->lblUPos->text(), QStringLiteral("U: ") + locale.toString(7.5, 'f', c.decimals));
    }

    // Typed inches go out as millimetres in the space the machine control answers. The
    // window hands a change of units on to the panel.
    showWindow();
    // Changing the kind alone is not enough; updateUnitLabels() is what carries the change through
    // the window to the panel.
    appGlobals.deviceUnits.setKind(2);
    window->updateUnitLabels();
    EXPECT_EQ(f->lbDistUnit_2->text(), appGlobals.deviceUnits.lengthAbbrev);
    EXPECT_NEAR(f->sbJogDistance->maximum(), 10000.0 / 25.4, 0.5);
    // 1 in and 2 in must go out as 25.4 and 50.8 mm. The 100 in the expected call is the stored
    // speed in mm/s, which the units leave alone, and the 0 after it is the power.
    f->sbXCoord->setValue(1.0);
    f->sbYCoord->setValue(2.0);
    fake.log.clear();
    QTest::mouseClick(f->pbGoToPos, Qt::LeftButton);
    EXPECT_EQ(operations("JogXY"), QStringList{QStringLiteral("JogXY(25.4, 50.8, 100, 0, 2)")});
    EXPECT_NEAR(settings().targetPosition().x.value, 25.4f, 1e-3f);

    // A typed jog distance reaches the tool settings in millimetres.
    f->sbJogDistance->setValue(2.0);
    // 2 in * 25.4 = 50.8 mm, written by the change of value itself, with no button pressed.
    EXPECT_NEAR(settings().jogDistance(), 50.8f, 1e-3f);
}

TEST_F(MoveLaserWidgetTest, JogButtonsFollowTheModeAndTheCapabilities)
{
    // Each row takes away one capability. Step mode looks at the SupportsJog answers and
    // continuous mode at the SupportsContinuousJog ones, so the lack of one kind must not disable
    // buttons in the other mode. Both distance fields go together: in step mode they follow XY,
    // even the Z distance, and in continuous mode they are off because no distance applies.
    struct Case { bool continuous; const char *missing; bool xy, distances, z, a; };
    const Case cases[] = {
        {false, "", true, true, true, true},
        {false, "SupportsJogXY", false, false, true, true},
        {false, "SupportsJogZ", true, true, false, true},
        {false, "SupportsJogA", true, true, true, false},
        {false, "SupportsContinuousJogXY", true, true, true, true},
        {true, "", true, false, true, true},
        {true, "SupportsContinuousJogXY", false, false, true, true},
        {true, "SupportsContinuousJogZ", true, false, false, true},
        {true, "SupportsContinuousJogA", true, false, true, false},
        {true, "SupportsJogXY", true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 without %2").arg(c.continuous).arg(QLatin1String(c.missing)).toStdString());
        fake.answers.clear();
        // All six answers are written again for each row. The comparison is false just for the
        // missing name; an empty name matches none and leaves the driver fully capable.
        for (const char *name : {"SupportsJogXY", "SupportsJogZ", "SupportsJogA", "SupportsContinuousJogXY",
                                 "SupportsContinuousJogZ", "SupportsContinuousJogA"})
            fake.answers.insert(QLatin1String(name), qstrcmp(name, c.missing) != 0);
        panel->updateJogButtons(c.continuous);
        EXPECT_EQ(f->pbJogXNeg->isEnabled(), c.xy);
        EXPECT_EQ(f->pbJogYPos->isEnabled(), c.xy);
        EXPECT_EQ(f->sbJogDistance->isEnabled(), c.distances);
        EXPECT_EQ(f->sbJogZDistance->isEnabled(), c.distances);
        EXPECT_EQ(f->pbJogZPos->isEnabled(), c.z);
        EXPECT_EQ(f->pbJogANeg->isEnabled(), c.a);
        // The speed field stays usable in both modes and whatever the driver lacks.
        EXPECT_TRUE(f->sbJogSpeed->isEnabled());
    }
}

TEST_F(MoveLaserWidgetTest, SavedPositionsAreClampedAndTakeZOnlyWhereOffered)
{
    // The last member of an entry says whether its Z counts. The third entry lies outside the 300
    // x 200 bed on both axes.
    device.UserCoords = {{QStringLiteral("inside"), 10.0f, 20.0f, 3.0f, false},
                         {QStringLiteral("with z"), 10.0f, 20.0f, 3.0f, true},
                         {QStringLiteral("outside"), 400.0f, -5.0f, 0.0f, false}};
    panel->refreshSavedPositions();
    ASSERT_EQ(f->cbSavedPositions->count(), 3);
    EXPECT_EQ(f->cbSavedPositions->itemText(1), QStringLiteral("with z {Z}"));

    // Z is sent only if the entry asks for it and the driver has both the Z jog and the Z axis;
    // losing either one falls back to JogXY. The outside point 400, -5 is pulled to 300, 0. A
    // requested test fire puts its power into the fourth argument.
    struct Case { int index; bool zJog, zAxis; bool fireRequested; const char *expected; };
    const Case cases[] = {
        {0, true, true, false, "JogXY(10, 20, 100, 0, 2)"},
        {1, true, true, false, "JogXYZ(10, 20, 3, 100, 10, 0, 2)"},
        {1, false, true, false, "JogXY(10, 20, 100, 0, 2)"},
        {1, true, false, false, "JogXY(10, 20, 100, 0, 2)"},
        {2, true, true, false, "JogXY(300, 0, 100, 0, 2)"},
        {0, true, true, true, "JogXY(10, 20, 100, 4, 2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        fake.answers.insert(QStringLiteral("SupportsZJog"), c.zJog);
        fake.answers.insert(QStringLiteral("SupportsZAxis"), c.zAxis);
        // The power is 4 in all rows, so the 0 in most expected calls shows that it is held back
        // unless fire was requested.
        settings().setFirePower(4.0f, nullptr);
        settings().setFireEnabled(c.fireRequested, nullptr);
        fake.log.clear();
        // Called directly because a combo box emits activated only when a user picks an entry, not
        // when code sets the index.
        panel->on_cbSavedPositions_activated(c.index);
        // Both kinds of move are collected, so a JogXY sent in addition to a JogXYZ would fail the
        // comparison.
        QStringList moves = operations("JogXY") + operations("JogXYZ");
        EXPECT_EQ(moves, QStringList{QLatin1String(c.expected)});
    }
    // The fields show the stored point; the target is the point the head was sent to.
    EXPECT_DOUBLE_EQ(f->sbXCoord->value(), 10.0);
    panel->on_cbSavedPositions_activated(2);
    EXPECT_DOUBLE_EQ(f->sbXCoord->value(), 400.0);
    EXPECT_NEAR(settings().targetPosition().x.value, 300.0f, 1e-3f);

    // Refilling keeps the chosen entry and moves nothing.
    f->cbSavedPositions->setCurrentIndex(2);
    fake.log.clear();
    // The new first entry shifts "outside" from index 2 to 3, so keeping the bare index would end
    // on the wrong position.
    device.UserCoords.prepend({QStringLiteral("new"), 1.0f, 1.0f, 0.0f, false});
    panel->refreshSavedPositions();
    EXPECT_EQ(f->cbSavedPositions->currentText(), QStringLiteral("outside"));
    EXPECT_TRUE(operations("JogXY").isEmpty());

    // Without a driver nothing moves.
    appGlobals.protocol = nullptr;
    // The log has not been cleared since before the refill, so the empty list below covers this
    // call as well.
    panel->on_cbSavedPositions_activated(0);
    appGlobals.protocol = &fake;
    EXPECT_TRUE(operations("JogXY").isEmpty());
}

TEST_F(MoveLaserWidgetTest, FireBringsTheLaserIntoTheButtonsState)
{
    fake.answers.insert(QStringLiteral("SupportsLaserFire"), true);
    f->pbFire->show();
    f->sbFirePower->show();
    panel->setFirePower(5.0f);
    // on is the state the button was clicked into, firing what the laser was doing before.
    // Switching on while already firing sends OFF and then ON, so the beam restarts at the field's
    // power; switching off while already off sends nothing.
    struct Case { bool on; bool firing; QStringList sent; };
    const Case cases[] = {
        {true, false, {QStringLiteral("SendCommand(FIRE ON 5, nowait)")}},
        {true, true, {QStringLiteral("SendCommand(FIRE OFF, nowait)"), QStringLiteral("SendCommand(FIRE ON 5, nowait)")}},
        {false, true, {QStringLiteral("SendCommand(FIRE OFF, nowait)")}},
        {false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("on %1 firing %2").arg(c.on).arg(c.firing).toStdString());
        appGlobals.toolModel.state()->setFiring(c.firing, nullptr);
        // A real click toggles a checkable button before clicked is emitted, so the slot has to
        // find the new state already set.
        f->pbFire->setChecked(c.on);
        fake.log.clear();
        panel->on_pbFire_clicked(c.on);
        EXPECT_EQ(operations("SendCommand"), c.sent);
        EXPECT_EQ(settings().fireEnabled(), c.on);
        EXPECT_TRUE(f->pbFire->isChecked() == c.on);
        float stored = 0.0f;
        // The power is stored on the device for each click, also when the laser is switched off.
        EXPECT_TRUE(device.getFloat(QStringLiteral("LaserFire_Power"), stored));
        EXPECT_FLOAT_EQ(stored, 5.0f);
    }

    // A power change below the tolerance stores nothing and does not restart the beam.
    appGlobals.toolModel.state()->setFiring(true, nullptr);
    f->pbFire->setChecked(true);
    fake.log.clear();
    // The field has two decimals, so 5.0004 is held as 5.00 and finishing the edit finds nothing
    // changed.
    panel->setFirePower(5.0004f);
    panel->on_sbFirePower_editingFinished();
    EXPECT_TRUE(operations("SendCommand").isEmpty());
    // A real change while firing turns the beam off and on at the new power.
    f->sbFirePower->setValue(6.0);
    // Both commands come from the change of value alone; the order matters, as OFF has to go out
    // before the new ON.
    EXPECT_EQ(operations("SendCommand"),
              (QStringList{QStringLiteral("SendCommand(FIRE OFF, nowait)"), QStringLiteral("SendCommand(FIRE ON 6, nowait)")}));
}

TEST_F(MoveLaserWidgetTest, FireButtonGoesOffWhenTheLaserDidNotStartOrWasStoppedElsewhere)
{
    fake.answers.insert(QStringLiteral("SupportsLaserFire"), true);
    f->pbFire->show();
    panel->setFirePower(5.0f);
    // A busy controller takes no fire command: the button and the request go back to off,
    // and the next step jog carries no power.
    fake.answers.insert(QStringLiteral("IsBusy"), true);
    // A real click this time, so that the button first goes on by itself and the panel has to take
    // it back.
    QTest::mouseClick(f->pbFire, Qt::LeftButton);
    EXPECT_FALSE(f->pbFire->isChecked());
    EXPECT_FALSE(settings().fireEnabled());
    EXPECT_TRUE(operations("SendCommand").isEmpty());
    fake.answers.insert(QStringLiteral("IsBusy"), false);
    fake.log.clear();
    // The fixture left the panel in step mode, so one click gives exactly one JogXY.
    QTest::mouseClick(f->pbJogXPos, Qt::LeftButton);
    const QStringList jogs = operations("JogXY");
    ASSERT_EQ(jogs.size(), 1);
    EXPECT_TRUE(jogs[0].contains(QLatin1String(", 0, "))) << jogs[0].toStdString();

    // Firing, then a job start stops test fire through the machine control.
    QTest::mouseClick(f->pbFire, Qt::LeftButton);
    ASSERT_TRUE(f->pbFire->isChecked());
    ASSERT_TRUE(appGlobals.toolModel.state()->isFiring());
    // Watches toggled, which a plain setChecked(false) would emit; a count of 0 shows that the
    // button was changed with its signals blocked.
    QSignalSpy clicked(f->pbFire, &QPushButton::toggled);
    ASSERT_TRUE(Core_MachineControl::instance()->stopTestFire());
    // The panel learns of the stop through this notification, so the button is checked only after
    // it.
    appGlobals.toolModel.notifyViews(Core_MachineControl::instance());
    EXPECT_FALSE(f->pbFire->isChecked());
    EXPECT_EQ(clicked.count(), 0); // signals blocked: nothing was sent back
}

TEST_F(MoveLaserWidgetTest, OverridesClampSendAlwaysAndStartFromTheController)
{
    fake.log.clear();
    panel->showAdjustPage();
    EXPECT_EQ(f->swPanes->currentWidget(), f->pg_Adjust);
    // An argument of 0 resets an override to 100 %. Opening the page sends both resets, so that
    // the panel's numbers and the controller start from the same value.
    EXPECT_EQ(fake.operations(), (QStringList{QStringLiteral("OverrideSpeed(0)"), QStringLiteral("OverridePower(0)")}));
    fake.log.clear();
    panel->showAdjustPage(); // already shown: nothing again
    EXPECT_TRUE(fake.operations().isEmpty());

    // The panel keeps its own percentage within 10 to 200: 195 + 10 stops at 200, and 15 - 10
    // stops at 10. The command is sent even when the number cannot move, as with 200 + 1. In the
    // calls, 2 and -2 stand for steps of ten, 1 and -1 for steps of one, and 0 for the reset.
    struct Case { bool speed; int start; const char *slot; int after; const char *call; };
    const Case cases[] = {
        {true, 195, "on_pbSpeedAdd10_clicked", 200, "OverrideSpeed(2)"},
        {true, 200, "on_pbSpeedAdd1_clicked", 200, "OverrideSpeed(1)"},
        {true, 15, "on_pbSpeedSub10_clicked", 10, "OverrideSpeed(-2)"},
        {true, 10, "on_pbSpeedSub1_clicked", 10, "OverrideSpeed(-1)"},
        {true, 150, "on_pbSpeedReset_clicked", 100, "OverrideSpeed(0)"},
        {false, 195, "on_pbPowerAdd10_clicked", 200, "OverridePower(2)"},
        {false, 15, "on_pbPowerSub10_clicked", 10, "OverridePower(-2)"},
        {false, 60, "on_pbPowerAdd1_clicked", 61, "OverridePower(1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        (c.speed ? panel->speedPercent : panel->powerPercent) = c.start;
        fake.log.clear();
        // The slot is looked up by name at run time; a renamed slot makes this return false
        // instead of failing the build.
        ASSERT_TRUE(QMetaObject::invokeMethod(panel, c.slot));
        EXPECT_EQ(fake.operations(), QStringList{QLatin1String(c.call)});
        EXPECT_EQ(c.speed ? panel->speedPercent : panel->powerPercent, c.after);
    }

    // The power label shows both overrides combined, power * speed / 100: 150 * 50 / 100 = 75. For
    // 133 and 50 the result is 66.5 and the label reads 66 %. With power at 100 the speed alone
    // still moves it, to 120 %.
    struct Label { int power, speed; const char *text; };
    for (const Label &l : {Label{150, 50, "75%"}, Label{133, 50, "66%"}, Label{100, 120, "120%"}}) {
        panel->powerPercent = l.power;
        panel->speedPercent = l.speed;
        panel->updateOverrideLabels();
        EXPECT_EQ(f->lblPowerPercent->text(), QLatin1String(l.text));
    }

    panel->showMovePage();
    EXPECT_EQ(f->swPanes->currentWidget(), f->pg_Move);
    // The last label row left the speed at 120; leaving the page has brought it back to 100.
    EXPECT_EQ(panel->speedPercent, 100);
    panel->showAdjustPage();
    EXPECT_EQ(f->lblSpeedPercent->text(), QStringLiteral("100%"));
    EXPECT_EQ(f->lblPowerPercent->text(), QStringLiteral("100%"));
}

// Each way a held continuous jog can end sends its stop once; nothing later sends another.
TEST_F(MoveLaserWidgetTest, EveryEndingOfAContinuousJogStopsTheHeadOnce)
{
    // Focus changes and window activation need a shown window.
    showWindow();
    fake.answers.insert(QStringLiteral("SupportsContinuousJogXY"), true);
    settings().setContinuousJog(true, nullptr);
    f->pbJogXPos->setEnabled(true);
    // A second top-level window, there only to take the activation away from the main window.
    QWidget other;
    other.resize(100, 100);

    // Each entry ends the held jog in another way. Except for the first, the mouse button is still
    // down when the ending runs, so the stop cannot come from a release.
    struct Ending { const char *name; std::function<void()> end; };
    const Ending endings[] = {
        {"mouse release", [&] { QTest::mouseRelease(f->pbJogXPos, Qt::LeftButton); }},
        {"focus moved", [&] { f->sbJogSpeed->setFocus(Qt::TabFocusReason); }},
        {"button disabled", [&] { f->pbJogXPos->setEnabled(false); }},
        {"dock closed", [&] { window->moveDock->close(); }},
        {"window deactivated", [&] {
             other.show();
             QApplication::setActiveWindow(&other);
         }},
        {"move page left", [&] { panel->showAdjustPage(); }},
    };
    for (const Ending &e : endings) {
        SCOPED_TRACE(e.name);
        // Undoes what the round before left behind: a closed dock, the override page, a disabled
        // button or an inactive window. The log is cleared only after that, because changing pages
        // sends override commands.
        window->moveDock->show();
        panel->showMovePage();
        f->pbJogXPos->setEnabled(true);
        QApplication::setActiveWindow(window.get());
        fake.log.clear();
        QTest::mousePress(f->pbJogXPos, Qt::LeftButton);
        EXPECT_EQ(operations("StartContinuousJog").size(), 1);
        e.end();
        QTest::mouseRelease(f->pbJogXPos, Qt::LeftButton); // a late release sends nothing more
        // The stop names the axis and direction of the button that was pressed, here X and 1.
        // Comparing the whole list also catches a second stop from the late release.
        EXPECT_EQ(operations("StopContinuousJog"), QStringList{QStringLiteral("StopContinuousJog(X, 1)")});
        // No stop may stay owed, or a later event could halt a jog it does not belong to.
        EXPECT_EQ(panel->pendingJogStops(), 0);
        other.hide();
    }

    // Space on the focused button starts and stops the same way.
    window->moveDock->show();
    f->pbJogXPos->setEnabled(true);
    QApplication::setActiveWindow(window.get());
    f->pbJogXPos->setFocus();
    fake.log.clear();
    // A Qt button treats Space as a press on key down and a release on key up, so the key has to
    // be held and let go in two steps.
    QTest::keyPress(f->pbJogXPos, Qt::Key_Space);
    EXPECT_EQ(operations("StartContinuousJog").size(), 1);
    QTest::keyRelease(f->pbJogXPos, Qt::Key_Space);
    EXPECT_EQ(operations("StopContinuousJog").size(), 1);

    // A press still held when the window goes stops the head as the panel is destroyed.
    fake.log.clear();
    QTest::mousePress(f->pbJogXPos, Qt::LeftButton);
    // Makes sure that a stop is really owed before the dock is deleted; otherwise the count below
    // would prove nothing about the destruction.
    ASSERT_EQ(panel->pendingJogStops(), 1);
    appGlobals.document->modified = false;
    // Deleting the dock destroys the panel while the global driver is still set, so the stop can
    // reach it. The window's pointer is cleared at once so that nothing uses the deleted dock, and
    // panel and f must not be touched from here on.
    delete window->moveDock;
    window->moveDock = nullptr;
    EXPECT_EQ(operations("StopContinuousJog").size(), 1);
}

// Feeder Setup's dialog runs modally on the current driver and device; OK writes the device.
TEST_F(MoveLaserWidgetTest, TheFeederDialogRunsOnTheCurrentDeviceAndDriver)
{
    FeederOptions *seen = nullptr;
    // Set up before the call, because runFeederOptions() does not return until the dialog is
    // closed; the checks and the click have to run from inside its modal loop.
    auto watch = testsupport::onModal([&](QWidget *modal) {
        // Any other modal gives null here and is left alone. After the call, seen is only compared
        // with null, since the dialog may no longer exist.
        seen = qobject_cast<FeederOptions *>(modal);
        if (!seen)
            return;
        EXPECT_EQ(seen->protocol, &fake);
        EXPECT_EQ(seen->device, &device);
        EXPECT_EQ(seen->parentWidget(), window.get());
        seen->form()->cbEnableFeeding->setChecked(true);
        seen->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(window->runFeederOptions(), int(QDialog::Accepted));
    ASSERT_NE(seen, nullptr);
    bool enabled = false;
    // The key was not on the device before, so finding it true shows that OK wrote to the very
    // device the window handed over.
    EXPECT_TRUE(device.getBool(QStringLiteral("Feeder_Enable"), enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(appGlobals.document->autoFeedPrefs.Feeder_Enable);
}

} // namespace
