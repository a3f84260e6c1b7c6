// The macro panel on its own, offscreen, over a recording driver: how the button grid follows
// the device's macro list (and which buttons it keeps), which driver operation a macro goes
// out through and when it does not, and the characters that stop a macro before anything is
// sent.
#include "ui/docks/MacroWidget.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/LogCapture.h"
#include "support/MacroGrid.h"
#include "support/RecordingMessageSink.h"
#include "ui/docks/MacroDock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using testsupport::FakeProtocol;

namespace {

// Macro i is named prefix plus i and holds the single line "G0 X<i>", counting from 1, so a count
// of 2 with prefix "A" gives A1 with "G0 X1" and A2 with "G0 X2". The number in the text lets a
// test tell from the sent bytes which macro went out. A count of 0 gives an empty list.
QList<DeviceMacro> numberedMacros(int count, const QString &prefix)
{
    QList<DeviceMacro> out;
    for (int i = 1; i <= count; ++i)
        out.append({prefix + QString::number(i), QStringLiteral("G0 X%1\n").arg(i)});
    return out;
}

using testsupport::macroButtons;
using testsupport::macroGridText;

// Points the application globals at a device and a recording driver owned by the fixture.
// MacroWidget::sendMacro is called without a panel and gets only an index, so the globals are how
// a test chooses the list and the driver it works on. A test that puts its own driver there sets
// this one back before it ends.
class MacroWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.Name = QStringLiteral("GRBL");
        appGlobals.device = &device;
        appGlobals.protocol = &driver;
        driver.messageCallback = &messages;
    }
    // The globals outlive the fixture's members, so the pointers are cleared before device and
    // driver are destroyed.
    void TearDown() override
    {
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
    }

    // Tests write Macros directly; a panel picks the change up when it is built or refreshed, not
    // by itself.
    DeviceDefinition device;
    FakeProtocol driver;
    testsupport::RecordingMessageSink messages;
};

TEST_F(MacroWidgetTest, TheGridFollowsTheListAndKeepsTheButtonsItCan)
{
    // The steps run in order on one panel, so the grid each step starts from is the one the step
    // before it left behind.
    struct Step
    {
        const char *name;
        int count;
        const char *prefix;
        // Expected grid text: names in a row are parted by spaces, rows by " / ", with three
        // buttons to a row, so seven macros give rows of 3, 3 and 1.
        QString layout;
    };
    const Step steps[] = {
        {"no macros", 0, "", QStringLiteral("(placeholder)")},
        {"the first macro", 1, "A", QStringLiteral("A1")},
        {"seven", 7, "B", QStringLiteral("B1 B2 B3 / B4 B5 B6 / B7")},
        {"shrunk to two", 2, "C", QStringLiteral("C1 C2")},
        {"grown to four", 4, "D", QStringLiteral("D1 D2 D3 / D4")},
        {"none again", 0, "", QStringLiteral("(placeholder)")},
    };
    MacroWidget panel;
    panel.resize(320, 200);
    // The panel has to be on show, because isVisible() on a button is false as long as its parent
    // is hidden.
    panel.show();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // A QPointer turns null when its button is destroyed, so the check after the refresh can
        // ask whether a button is gone without touching a dead object.
        QList<QPointer<QPushButton>> before;
        for (QPushButton *b : macroButtons(panel))
            before.append(b);
        QPointer<QLabel> placeholder = panel.findChild<QLabel *>(QStringLiteral("lblPlaceholder"));

        // The prefix changes with every non-empty step, so a kept button also has to take its new
        // name: the one that read A1 must read B1 next.
        device.Macros = numberedMacros(step.count, QLatin1String(step.prefix));
        panel.refresh();
        // Deferred deletes, and the shows the layout queues for the new buttons.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        EXPECT_EQ(macroGridText(panel), step.layout);
        const QList<QPushButton *> after = macroButtons(panel);
        // The first buttons are the same objects, only surplus ones are gone.
        for (qsizetype i = 0; i < before.size(); ++i) {
            // Going from seven macros to two, buttons 0 and 1 must be the same objects and 2 to 6
            // must be gone. Going from two to four, both old ones stay and the two new ones have
            // nothing to be compared with.
            if (i < step.count) {
                // Has to be fatal, since after.at(i) below needs a valid index.
                ASSERT_LT(i, after.size());
                EXPECT_EQ(before.at(i).data(), after.at(i)) << i;
            } else {
                EXPECT_TRUE(before.at(i).isNull()) << i;
            }
        }
        if (step.count > 0) {
            // The pointer was taken before the refresh, so this says something only in the step
            // that leaves the placeholder behind; in the later non-empty steps there was no label
            // to find and it is null from the start.
            EXPECT_TRUE(placeholder.isNull());
        } else {
            // Looked up again, because the label may have been made by this very refresh.
            auto *shown = panel.findChild<QLabel *>(QStringLiteral("lblPlaceholder"));
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->text(), QStringLiteral("Click \"Manage\" to add custom macros."));
        }
        for (QPushButton *b : after)
            EXPECT_TRUE(b->isVisible());
    }
    auto *manage = panel.findChild<QPushButton *>(QStringLiteral("manageButton"));
    ASSERT_TRUE(manage);
    EXPECT_EQ(manage->text(), QStringLiteral("Manage"));
    // Compared with the panel's actual width, so it holds even if the layout makes the panel wider
    // than the size asked for.
    EXPECT_GT(manage->geometry().left(), panel.width() / 2);
}

TEST_F(MacroWidgetTest, WithoutADeviceThePanelShowsNothingAndKeepsWhatItHad)
{
    // No device at all gives an empty grid text, which is not the same as a device without macros:
    // that one shows the placeholder.
    appGlobals.device = nullptr;
    MacroWidget empty;
    EXPECT_EQ(macroGridText(empty), QString());

    appGlobals.device = &device;
    device.Macros = numberedMacros(2, QStringLiteral("A"));
    MacroWidget panel;
    // The panel was filled while the device was there. A refresh without one must leave A1 and A2
    // standing rather than clear the grid.
    appGlobals.device = nullptr;
    panel.refresh();
    EXPECT_EQ(macroGridText(panel), QStringLiteral("A1 A2"));
}

TEST_F(MacroWidgetTest, TheDockCarriesThePanelUnderItsName)
{
    MacroDock dock;
    EXPECT_EQ(dock.objectName(), QStringLiteral("Macros"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Macros"));
    EXPECT_EQ(dock.sizeHint(), QSize(320, 200));
    EXPECT_EQ(dock.allowedAreas(), Qt::AllDockWidgetAreas);
    EXPECT_TRUE(dock.features().testFlag(QDockWidget::DockWidgetClosable));
    EXPECT_TRUE(dock.features().testFlag(QDockWidget::DockWidgetMovable));
    EXPECT_TRUE(dock.features().testFlag(QDockWidget::DockWidgetFloatable));
    ASSERT_TRUE(dock.macroWidget());
    EXPECT_EQ(dock.widget(), dock.macroWidget());
    device.Macros = numberedMacros(1, QStringLiteral("A"));
    // The dock was built while the list was empty, so A1 can only appear if the dock hands the
    // refresh on to its panel.
    dock.refresh();
    EXPECT_EQ(macroGridText(*dock.macroWidget()), QStringLiteral("A1"));
}

TEST_F(MacroWidgetTest, EachMacroGoesOutThroughTheOperationItsTextCallsFor)
{
    struct Case
    {
        const char *name;
        QString content;
        // The list holds one macro in every case, so 0 is the only valid index and 1 is the first
        // one past the end.
        int index;
        bool busy;
        bool connected;
        bool streaming;
        bool withProtocol;
        QByteArray job;      // what SendJob got; empty: no call
        QByteArray sequence; // what sendCommandSequence got; empty: no call
        QString log;         // a debug line expected; empty: none of the two
    };
    // A "$" anywhere decides for the whole macro: "G0 X5\n$H\n" goes to sendCommandSequence in one
    // piece, its plain first line included. On a driver that does not stream, a "$" macro is
    // dropped without either of the two log lines, unlike the busy and unconnected cases.
    const Case cases[] = {
        {"plain G-code", QStringLiteral("G0 X5\nG0 Y5\n"), 0, false, true, true, true, "G0 X5\nG0 Y5\n", {}, {}},
        {"plain G-code on a driver that does not stream", QStringLiteral("G0 X5\n"), 0, false, true, false, true, "G0 X5\n", {}, {}},
        {"a dollar on a streaming driver", QStringLiteral("G0 X5\n$H\n"), 0, false, true, true, true, {}, "G0 X5\n$H\n", {}},
        {"a dollar on a driver that does not stream", QStringLiteral("$H\n"), 0, false, true, false, true, {}, {}, {}},
        {"busy", QStringLiteral("G0 X5\n"), 0, true, true, true, true, {}, {}, QStringLiteral("Cannot send macro \"Go\"")},
        {"not connected", QStringLiteral("$H\n"), 0, false, false, true, true, {}, {}, QStringLiteral("Cannot send macro \"Go\"")},
        {"empty content", QString(), 0, false, true, true, true, {}, {}, QStringLiteral("Cannot send macro \"Go\"")},
        {"an index past the list", QStringLiteral("G0 X5\n"), 1, false, true, true, true, {}, {}, QStringLiteral("Invalid macro index: 1")},
        {"a negative index", QStringLiteral("G0 X5\n"), -1, false, true, true, true, {}, {}, QStringLiteral("Invalid macro index: -1")},
        {"no driver", QStringLiteral("G0 X5\n"), 0, false, true, true, false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each case, so its records start empty and a count of one means one call
        // from this case.
        FakeProtocol fake;
        fake.answers[QStringLiteral("IsBusy")] = c.busy;
        fake.answers[QStringLiteral("IsConnected")] = c.connected;
        fake.answers[QStringLiteral("IsStreaming")] = c.streaming;
        // Without a protocol the fake is still there to be checked, and must have received
        // nothing.
        appGlobals.protocol = c.withProtocol ? &fake : nullptr;
        device.Macros = {{QStringLiteral("Go"), c.content}};
        testsupport::LogCapture log;
        MacroWidget::sendMacro(c.index);

        if (c.job.isEmpty()) {
            EXPECT_TRUE(fake.sentJobs.isEmpty());
        } else {
            ASSERT_EQ(fake.sentJobs.size(), 1);
            EXPECT_EQ(fake.sentJobs[0].data, c.job);
            EXPECT_TRUE(fake.sentJobs[0].name.isEmpty());
            EXPECT_EQ(fake.sentJobs[0].flags, 1);
        }
        // The fake keeps calls as text with their arguments, so comparing the whole filtered list
        // checks the bytes and also that there was just one such call.
        const QStringList sequences = fake.operations().filter(QStringLiteral("sendCommandSequence"));
        if (c.sequence.isEmpty())
            EXPECT_TRUE(sequences.isEmpty()) << sequences.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_EQ(sequences, QStringList{QStringLiteral("sendCommandSequence(%1)").arg(QString::fromLatin1(c.sequence))});
        // Both lines are looked for in every case, so a wrong or an unexpected one fails too:
        // "busy" needs the first and must not have the second.
        for (const char *line : {"Cannot send macro", "Invalid macro index:"}) {
            const bool expected = !c.log.isEmpty() && c.log.startsWith(QLatin1String(line));
            EXPECT_EQ(log.contains(QLatin1String(line)), expected) << line << " in " << log.messages().join(QLatin1Char('|')).toStdString();
        }
        // The loop above compares only the beginning of the line; this checks the macro's name or
        // the index as well.
        if (!c.log.isEmpty())
            EXPECT_TRUE(log.contains(c.log)) << log.messages().join(QLatin1Char('|')).toStdString();
    }
    // The last case's driver no longer exists here, so the global goes back to the fixture's.
    appGlobals.protocol = &driver;
}

TEST_F(MacroWidgetTest, PressingAButtonSendsTheMacroAtItsPlaceInTheGrid)
{
    device.Macros = numberedMacros(5, QStringLiteral("M"));
    MacroWidget panel;
    // Shrunk and regrown: the buttons made later stand after the kept ones.
    device.Macros = numberedMacros(2, QStringLiteral("M"));
    panel.refresh();
    device.Macros = numberedMacros(5, QStringLiteral("M"));
    panel.refresh();
    // The buttons dropped by the shrink have to be really gone before the grid is read, or they
    // could be counted among the five.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    panel.show();
    const QList<QPushButton *> buttons = macroButtons(panel);
    ASSERT_EQ(buttons.size(), 5);
    // Buttons 0 and 1 survived the shrink and 2 to 4 were made afterwards, so this mixes new and
    // kept ones. Button 4 must send "G0 X5".
    for (const int i : {4, 0, 3}) {
        SCOPED_TRACE(i);
        // Cleared so that a size of one afterwards means one job for one click.
        driver.sentJobs.clear();
        QTest::mouseClick(buttons.at(i), Qt::LeftButton);
        ASSERT_EQ(driver.sentJobs.size(), 1);
        EXPECT_EQ(driver.sentJobs[0].data, QStringLiteral("G0 X%1\n").arg(i + 1).toLatin1());
    }
}

// A character the controller would take as a command of its own, or that cannot stand in a
// line, stops the whole macro: nothing is sent, and the console gets a dark-red line naming
// the macro and the character.
TEST_F(MacroWidgetTest, ARefusedCharacterStopsTheWholeMacro)
{
    struct Case
    {
        const char *name;
        bool grbl;
        QString content;
        QString character; // empty: sent
    };
    // The same text is tried on both kinds of controller where the answer differs. GRBL refuses
    // U+00A0 and U+00E9, the latter even inside a comment, while others take both because they fit
    // in Latin-1. U+20AC has no Latin-1 byte and is refused there as well, and the bell is refused
    // by either. Tab and carriage return pass.
    const Case cases[] = {
        {"a non-breaking space on GRBL", true, QStringLiteral("G0 X5\nG0\u00a0Y5\n"), QStringLiteral("U+00A0")},
        {"a non-breaking space elsewhere", false, QStringLiteral("G0 X5\nG0\u00a0Y5\n"), {}},
        {"the safety-door byte on GRBL", true, QStringLiteral("G0 X5\u0084\n"), QStringLiteral("U+0084")},
        {"a bell on GRBL", true, QStringLiteral("G0 X5\n\u0007\n"), QStringLiteral("U+0007")},
        {"a bell elsewhere", false, QStringLiteral("\u0007G0 X5\n"), QStringLiteral("U+0007")},
        {"an accent on GRBL", true, QStringLiteral("; caf\u00e9\n"), QStringLiteral("U+00E9")},
        {"an accent elsewhere", false, QStringLiteral("M117 caf\u00e9\n"), {}},
        {"outside Latin-1 elsewhere", false, QStringLiteral("M117 \u20ac\n"), QStringLiteral("U+20AC")},
        {"tabs and Windows line ends", true, QStringLiteral("G0\tX5\r\nG0 Y5\r\n"), {}},
        {"a refused character in a dollar macro", true, QStringLiteral("$H\n\u00a0\n"), QStringLiteral("U+00A0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProtocol fake;
        testsupport::RecordingMessageSink sink;
        fake.messageCallback = &sink;
        fake.answers[QStringLiteral("IsGrbl")] = c.grbl;
        // A streaming driver would accept the "$" macro, so when nothing goes out in that case the
        // character is the reason.
        fake.answers[QStringLiteral("IsStreaming")] = true;
        appGlobals.protocol = &fake;
        device.Macros = {{QStringLiteral("Air on"), c.content}};
        MacroWidget::sendMacro(0);

        // Either route counts as sent, so a refused macro must have used neither.
        const bool sent = !fake.sentJobs.isEmpty() || !fake.operations().filter(QStringLiteral("sendCommandSequence")).isEmpty();
        const auto lines = sink.messages();
        if (c.character.isEmpty()) {
            EXPECT_TRUE(sent);
            if (!fake.sentJobs.isEmpty())
                EXPECT_EQ(fake.sentJobs[0].data, c.content.toLatin1());
            EXPECT_TRUE(lines.isEmpty());
        } else {
            EXPECT_FALSE(sent);
            // One line for the whole macro. Fatal, because the checks below read lines[0].
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines[0].first.contains(QStringLiteral("\"Air on\""))) << lines[0].first.toStdString();
            EXPECT_TRUE(lines[0].first.contains(c.character)) << lines[0].first.toStdString();
            EXPECT_EQ(lines[0].second, ProtocolMsgCallback::kLevelError);
        }
    }
    appGlobals.protocol = &driver;
}

} // namespace
