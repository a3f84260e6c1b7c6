// The I/O ports page of the galvo settings dialog: the line and level of each function as a
// device's keys give them and as OK writes them back, the rows only some drivers have, and the
// strip of the controller's 16 inputs as the 20 ms poll paints it.

#include "ui/dialogs/GalvoSettingsBed.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

using testsupport::GalvoSettingsBed;

namespace {

using Form = Ui_DeviceSettingsDialog_Galvo;

// The key has to be there: a failed getInt is reported under the key's name. The check is not
// fatal, so the caller still gets a value back and its remaining checks run.
int intOf(const DeviceDefinition &d, const char *key)
{
    // No case expects -12345, so a lookup that leaves v untouched cannot pass for a real answer
    // such as -1 or 0.
    int32_t v = -12345;
    EXPECT_TRUE(d.getInt(QLatin1String(key), v)) << key;
    return v;
}

// False is also an answer that cases expect, so the check on getBool's result is what tells a
// stored false from a key that is not there.
bool boolOf(const DeviceDefinition &d, const char *key)
{
    bool v = false;
    EXPECT_TRUE(d.getBool(QLatin1String(key), v)) << key;
    return v;
}

// Looks in Settings without any expectation, so that a case can assert that a key is absent; intOf
// and boolOf would fail the test there.
bool has(const DeviceDefinition &d, const char *key)
{
    return d.Settings.contains(QLatin1String(key));
}

// Holds pointers to members of the form rather than widgets, so one constant table serves
// whichever dialog a case has open, as in f.*p.combo.
struct Port
{
    QComboBox *Form::*combo;
    QPushButton *Form::*level;
    // The stem of the row's two keys: "Busy" stands for BusyPortBit and BusyBitHigh.
    const char *name;
};

// Choose Laser 2 and the focus light are left out because whether those rows show depends on the
// driver or device type; the cases that arrange one check them by themselves.
const Port kCommonPorts[] = {
    {&Form::cbReadyPort, &Form::pbReadyHiLo, "Ready"},
    {&Form::cbBusyPort, &Form::pbBusyHiLo, "Busy"},
    {&Form::cbRedLightPort, &Form::pbRedLightHiLo, "RedLight"},
    {&Form::cbStartFramePort, &Form::pbStartFrameHiLo, "StartFrame"},
    {&Form::cbStartMarkPort, &Form::pbStartMarkHiLo, "StartMark"},
    {&Form::cbStopMarkPort, &Form::pbStopMarkHiLo, "StopMark"},
    {&Form::cbDoorProtectPort, &Form::pbDoorProtectHiLo, "DoorProtect"},
    {&Form::cbDoneMarkPort, &Form::pbDoneMarkHiLo, "DoneMark"},
};

// key("Busy", "PortBit") gives "BusyPortBit". The result converts to const char * inside a call,
// and the temporary lives until that full expression ends, so pass it on directly and do not keep
// the pointer.
QByteArray key(const char *name, const char *suffix)
{
    return QByteArray(name) + suffix;
}

// The check box stands for the whole group: its label and the delay box must be enabled or
// disabled along with it, or the test fails whatever the caller expected.
bool blankingRows(const Form &f)
{
    const bool on = f.cbRedLightBlanking->isEnabled();
    EXPECT_EQ(f.lblRedLightBlanking->isEnabled(), on);
    EXPECT_EQ(f.sbRedLightDelay->isEnabled(), on);
    return on;
}

// Chooses an entry as a user would. The match is on the whole text, so "1" does not find "10". The
// assertion only leaves this function, so after a failed pick the caller carries on with the combo
// unchanged.
void pick(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is sent by hand.
    // It goes out even when the index was already current, which picking None over a shown None
    // relies on.
    emit combo->activated(index);
}

// The colour of input square i, read on its top row, clear of its number.
QColor squareColour(const QPixmap &strip, int i)
{
    // Squares repeat every 14 pixels from x = 1, and the 6 moves the sample inward: square 0 is
    // read at x = 7, square 3 at x = 49 and square 15 at x = 217.
    return strip.toImage().pixelColor(1 + 14 * i + 6, 1);
}

// Element i tells whether input i is green. Any colour but the two expected ones fails the test
// instead of quietly counting as not green.
QList<bool> greenSquares(const QPixmap &strip)
{
    QList<bool> out;
    for (int i = 0; i < 16; ++i) {
        const QColor c = squareColour(strip, i);
        EXPECT_TRUE(c == QColor(0, 192, 0) || c == QColor(192, 0, 0)) << i;
        out << (c == QColor(0, 192, 0));
    }
    return out;
}

// Builds the list that greenSquares is compared with: lines({0, 3}) is true at 0 and 3 and false
// at the other fourteen, and lines({}) is false throughout. Indices must stay within 0 to 15.
QList<bool> lines(std::initializer_list<int> high)
{
    QList<bool> out(16, false);
    for (int i : high)
        out[i] = true;
    return out;
}

} // namespace

// The dialog is constructed but not opened through the bed, so the checks see the form before any
// device's keys are shown in it.
TEST(GalvoPortsForm, RowsInGridOrderWithNoneAndSixteenLines)
{
    GalvoSettingsBed bed;
    DeviceSettingsDialog_Galvo dialog;
    Form &f = *dialog.ui();
    auto *grid = qobject_cast<QGridLayout *>(f.groupBox_6->layout());
    ASSERT_NE(grid, nullptr);
    // An empty cell gives null, so a misplaced widget fails a comparison instead of crashing the
    // test.
    const auto at = [grid](int row, int column) {
        QLayoutItem *item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    };
    EXPECT_EQ(at(0, 0), f.lblPortsDebug);
    // A null level or label means that cell is not checked, not that it must be empty. The row
    // numbers are the grid's own, and the table passes from 8 to 10.
    struct Row
    {
        int row;
        QWidget *port;
        QWidget *level;
        const char *label;
    };
    const Row rows[] = {
        {1, f.cbReadyPort, f.pbReadyHiLo, "Ready Light"},
        {2, f.cbBusyPort, f.pbBusyHiLo, "Busy Light"},
        {3, f.cbRedLightPort, f.pbRedLightHiLo, "Red Dot"},
        {4, f.cbRedLightAlways, nullptr, nullptr},
        {5, f.cbRedLightBlanking, nullptr, nullptr},
        {6, f.lblRedLightBlanking, f.sbRedLightDelay, nullptr},
        {7, f.cbStartFramePort, f.pbStartFrameHiLo, "Start Framing"},
        {8, f.cbStartMarkPort, f.pbStartMarkHiLo, "Start Marking"},
        {10, f.cbStartMarkPulseMode, nullptr, nullptr},
        {11, f.cbStopMarkPort, f.pbStopMarkHiLo, "Stop Marking"},
        {12, f.cbDoneMarkPort, f.pbDoneMarkHiLo, "Done Marking "},
        {13, f.lblDoneMarkDuration, f.sbDoneMarkDuration, nullptr},
        {14, f.cbDoorProtectPort, f.pbDoorProtectHiLo, "Door Protect"},
        {15, f.cbChooseLaser2Port, f.pbChooseLaser2HiLo, "Select 2nd Laser Source"},
        {16, f.cbFocusLightPort, f.pbFocusLightHiLo, "Focus Light"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(at(r.row, 1), r.port);
        if (r.level)
            EXPECT_EQ(at(r.row, 2), r.level);
        if (r.label) {
            auto *l = qobject_cast<QLabel *>(at(r.row, 0));
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->text(), r.label);
        }
        // The cast sorts out the real port rows: check boxes and plain labels give null and are
        // skipped. Each combo row in the table names a level button, which is why that pointer is
        // used below without a check.
        if (auto *combo = qobject_cast<QComboBox *>(r.port)) {
            ASSERT_EQ(combo->count(), 17);
            EXPECT_EQ(combo->itemText(0), "None");
            EXPECT_EQ(combo->itemText(1), "0");
            EXPECT_EQ(combo->itemText(16), "15");
            auto *level = qobject_cast<QPushButton *>(r.level);
            EXPECT_TRUE(level->isCheckable());
            EXPECT_TRUE(level->isChecked());
            EXPECT_EQ(level->text(), "High");
        }
    }
    EXPECT_EQ(f.lblDoneMarkPort->toolTip(),
              "Pulse this output pin for 10ms when marking is completed (useful for external "
              "automations or alarms)");
    EXPECT_EQ(f.sbDoneMarkDuration->singleStep(), 10);
    EXPECT_EQ(f.sbRedLightDelay->maximum(), 10000);
    EXPECT_TRUE(f.cbFocusLightPort->toolTip().contains("<p>set this output pin to the port it's connected to</p>"));
}

// Each button is taken from High to Low and back. The type is set before opening because the focus
// light row, whose button is in the list, is shown for a Tarvo device.
TEST(GalvoPortsForm, LevelButtonsFollowTheirClicks)
{
    GalvoSettingsBed bed;
    bed.setType(QStringLiteral("TARVOFiber"));
    bed.open();
    Form &f = bed.ui();
    for (QPushButton *b : {f.pbReadyHiLo, f.pbBusyHiLo, f.pbRedLightHiLo, f.pbStartFrameHiLo,
                           f.pbStartMarkHiLo, f.pbStopMarkHiLo, f.pbDoorProtectHiLo,
                           f.pbDoneMarkHiLo, f.pbChooseLaser2HiLo, f.pbFocusLightHiLo}) {
        SCOPED_TRACE(b->objectName().toStdString());
        // Icons cannot be compared directly, so their rendered pixels are. This picture is taken
        // before the first click and must be the High one.
        const QImage high = b->icon().pixmap(16).toImage();
        EXPECT_FALSE(high.isNull());
        b->click();
        EXPECT_FALSE(b->isChecked());
        EXPECT_EQ(b->text(), "Low");
        const QImage low = b->icon().pixmap(16).toImage();
        EXPECT_FALSE(low.isNull());
        EXPECT_NE(low, high);
        b->click();
        EXPECT_TRUE(b->isChecked());
        EXPECT_EQ(b->text(), "High");
        // The second click has to bring back the very same picture, not merely one that differs
        // from Low.
        EXPECT_EQ(b->icon().pixmap(16).toImage(), high);
    }
    // Set from the code, the button follows the level given.
    bed.dialog->setLevelButton(f.pbBusyHiLo, false);
    // No click was made here: setLevelButton must change the check state and the text by itself,
    // as loading a stored level needs.
    EXPECT_FALSE(f.pbBusyHiLo->isChecked());
    EXPECT_EQ(f.pbBusyHiLo->text(), "Low");
}

TEST(GalvoPortsLoadSave, KeysShownAndWritten)
{
    using Device = DeviceDefinition;
    // The loop at the end runs the steps in the order arrange, open, shown, edit, OK, written. An
    // edit step may hold checks of its own where an effect has to be seen before OK.
    struct Case
    {
        const char *name;
        // Runs before the dialog opens, so keys and scripted driver answers are in place when it
        // loads.
        std::function<void(GalvoSettingsBed &)> arrange;
        std::function<void(Form &)> shown;
        std::function<void(Form &)> edit;
        std::function<void(const Device &)> written;
    };
    const Case cases[] = {
        {"no I/O keys: None and High everywhere",
         [](GalvoSettingsBed &) {},
         [](Form &f) {
             for (const Port &p : kCommonPorts) {
                 SCOPED_TRACE(p.name);
                 EXPECT_EQ((f.*p.combo)->currentText(), "None");
                 EXPECT_EQ((f.*p.level)->text(), "High");
             }
             EXPECT_EQ(f.cbChooseLaser2Port->currentText(), "None");
             EXPECT_EQ(f.cbChooseLaser2Port->count(), 17);
             // isVisibleTo asks whether the widget would show if the group box did, so the answer
             // does not depend on which tab is in front.
             EXPECT_TRUE(f.cbChooseLaser2Port->isVisibleTo(f.groupBox_6));
             EXPECT_TRUE(f.cbStartMarkPulseMode->isChecked());
             EXPECT_EQ(f.sbDoneMarkDuration->value(), 50);
             EXPECT_EQ(f.sbRedLightDelay->value(), 100);
             EXPECT_FALSE(blankingRows(f));
             EXPECT_FALSE(f.sbDoneMarkDuration->isEnabled());
         },
         [](Form &) {},
         [](const Device &d) {
             for (const Port &p : kCommonPorts) {
                 SCOPED_TRACE(p.name);
                 // None is written out as -1 rather than by leaving the key away, so after OK each
                 // row has both its keys.
                 EXPECT_EQ(intOf(d, key(p.name, "PortBit")), -1);
                 EXPECT_TRUE(boolOf(d, key(p.name, "BitHigh")));
             }
             EXPECT_EQ(intOf(d, "ChooseLaser2PortBit"), -1);
             EXPECT_TRUE(boolOf(d, "StartMarkPulseMode"));
             EXPECT_EQ(intOf(d, "DoneMarkDuration"), 50);
             EXPECT_EQ(intOf(d, "RedLightJumpDelay"), 100);
             EXPECT_FALSE(boolOf(d, "RedLightBlanking"));
         }},
        {"a red dot on line 3 enables blanking, None takes it away again",
         [](GalvoSettingsBed &) {},
         [](Form &) {},
         [](Form &f) {
             pick(f.cbRedLightPort, QStringLiteral("3"));
             EXPECT_TRUE(blankingRows(f));
             pick(f.cbRedLightPort, QStringLiteral("None"));
             EXPECT_FALSE(blankingRows(f));
             pick(f.cbDoneMarkPort, QStringLiteral("0"));
             EXPECT_TRUE(f.sbDoneMarkDuration->isEnabled());
             EXPECT_TRUE(f.lblDoneMarkDuration->isEnabled());
         },
         [](const Device &d) {
             EXPECT_EQ(intOf(d, "RedLightPortBit"), -1);
             EXPECT_EQ(intOf(d, "DoneMarkPortBit"), 0);
         }},
        {"stored lines and levels shown, blanking enabled by the stored red dot",
         [](GalvoSettingsBed &b) {
             b.device.setInt(QStringLiteral("RedLightPortBit"), 0);
             b.device.setBool(QStringLiteral("RedLightBitHigh"), false);
             b.device.setInt(QStringLiteral("DoorProtectPortBit"), 9);
             b.device.setBool(QStringLiteral("StartMarkPulseMode"), false);
             b.device.setInt(QStringLiteral("RedLightJumpDelay"), 250);
         },
         [](Form &f) {
             EXPECT_EQ(f.cbRedLightPort->currentText(), "0");
             EXPECT_EQ(f.pbRedLightHiLo->text(), "Low");
             EXPECT_FALSE(f.pbRedLightHiLo->isChecked());
             EXPECT_EQ(f.cbDoorProtectPort->currentText(), "9");
             EXPECT_FALSE(f.cbStartMarkPulseMode->isChecked());
             EXPECT_EQ(f.sbRedLightDelay->value(), 250);
             EXPECT_TRUE(blankingRows(f));
         },
         [](Form &) {},
         [](const Device &d) {
             EXPECT_EQ(intOf(d, "RedLightPortBit"), 0);
             EXPECT_FALSE(boolOf(d, "RedLightBitHigh"));
             EXPECT_EQ(intOf(d, "DoorProtectPortBit"), 9);
             EXPECT_FALSE(boolOf(d, "StartMarkPulseMode"));
         }},
        {"Busy on 15 at Low",
         [](GalvoSettingsBed &) {},
         [](Form &) {},
         [](Form &f) {
             pick(f.cbBusyPort, QStringLiteral("15"));
             // The button starts at High, so a single click gives Low.
             QTest::mouseClick(f.pbBusyHiLo, Qt::LeftButton);
             EXPECT_EQ(f.pbBusyHiLo->text(), "Low");
         },
         [](const Device &d) {
             EXPECT_EQ(intOf(d, "BusyPortBit"), 15);
             EXPECT_FALSE(boolOf(d, "BusyBitHigh"));
         }},
        {"a dual-source board offers Automatic after 15, stored as 16",
         [](GalvoSettingsBed &b) { b.driver.script("HasDualSource", {true}); },
         [](Form &f) {
             ASSERT_EQ(f.cbChooseLaser2Port->count(), 18);
             EXPECT_EQ(f.cbChooseLaser2Port->itemText(16), "15");
             EXPECT_EQ(f.cbChooseLaser2Port->itemText(17), "Automatic");
         },
         [](Form &f) { pick(f.cbChooseLaser2Port, QStringLiteral("Automatic")); },
         [](const Device &d) { EXPECT_EQ(intOf(d, "ChooseLaser2PortBit"), 16); }},
        {"a stored Automatic shows on a dual-source board",
         [](GalvoSettingsBed &b) {
             // Scripted before opening, since the entry exists only when the driver reports a dual
             // source; without it a stored 16 shows as None, as a later case has it.
             b.driver.script("HasDualSource", {true});
             b.device.setInt(QStringLiteral("ChooseLaser2PortBit"), 16);
         },
         [](Form &f) { EXPECT_EQ(f.cbChooseLaser2Port->currentText(), "Automatic"); },
         [](Form &) {},
         [](const Device &d) { EXPECT_EQ(intOf(d, "ChooseLaser2PortBit"), 16); }},
        {"without galvo timings the second laser row is hidden and its keys left alone",
         [](GalvoSettingsBed &b) {
             b.driver.script("SupportsGalvoTimings", {false});
             b.device.setInt(QStringLiteral("ChooseLaser2PortBit"), 4);
         },
         [](Form &f) {
             EXPECT_FALSE(f.cbChooseLaser2Port->isVisibleTo(f.groupBox_6));
             EXPECT_FALSE(f.lblChooseLaser2->isVisibleTo(f.groupBox_6));
             EXPECT_FALSE(f.pbChooseLaser2HiLo->isVisibleTo(f.groupBox_6));
         },
         [](Form &f) { pick(f.cbChooseLaser2Port, QStringLiteral("7")); },
         [](const Device &d) {
             // The pick of 7 in the hidden combo must not reach the device: the stored 4 survives,
             // and no level key is created beside it.
             EXPECT_EQ(intOf(d, "ChooseLaser2PortBit"), 4);
             EXPECT_FALSE(has(d, "ChooseLaser2BitHigh"));
         }},
        {"a JCZ device hides the focus light and leaves its keys",
         [](GalvoSettingsBed &b) { b.device.setInt(QStringLiteral("FocusLightPortBit"), 5); },
         [](Form &f) {
             EXPECT_FALSE(f.cbFocusLightPort->isVisibleTo(f.groupBox_6));
             EXPECT_FALSE(f.lblFocusLight->isVisibleTo(f.groupBox_6));
             EXPECT_FALSE(f.pbFocusLightHiLo->isVisibleTo(f.groupBox_6));
         },
         [](Form &f) { pick(f.cbFocusLightPort, QStringLiteral("2")); },
         [](const Device &d) {
             EXPECT_EQ(intOf(d, "FocusLightPortBit"), 5);
             EXPECT_FALSE(has(d, "FocusLightBitHigh"));
         }},
        {"a Tarvo device shows the focus light and writes it",
         [](GalvoSettingsBed &b) {
             b.setType(QStringLiteral("TARVOFiber"));
             b.device.setInt(QStringLiteral("FocusLightPortBit"), 5);
             b.device.setBool(QStringLiteral("FocusLightBitHigh"), false);
         },
         [](Form &f) {
             EXPECT_TRUE(f.cbFocusLightPort->isVisibleTo(f.groupBox_6));
             EXPECT_EQ(f.cbFocusLightPort->currentText(), "5");
             EXPECT_EQ(f.pbFocusLightHiLo->text(), "Low");
         },
         [](Form &f) { pick(f.cbFocusLightPort, QStringLiteral("2")); },
         [](const Device &d) {
             EXPECT_EQ(intOf(d, "FocusLightPortBit"), 2);
             // Only the line was picked, so the stored Low has to come through the load and OK
             // unchanged.
             EXPECT_FALSE(boolOf(d, "FocusLightBitHigh"));
         }},
        {"lines the combos cannot show are kept through OK",
         [](GalvoSettingsBed &b) {
             b.device.setInt(QStringLiteral("ChooseLaser2PortBit"), 16);
             b.device.setInt(QStringLiteral("ReadyPortBit"), 20);
         },
         [](Form &f) {
             EXPECT_EQ(f.cbChooseLaser2Port->count(), 17);
             EXPECT_EQ(f.cbChooseLaser2Port->currentText(), "None");
             EXPECT_EQ(f.cbReadyPort->currentText(), "None");
         },
         [](Form &) {},
         [](const Device &d) {
             // A shown None is not enough to write -1: as long as nobody picks in the combo, the
             // stored number must stay.
             EXPECT_EQ(intOf(d, "ChooseLaser2PortBit"), 16);
             EXPECT_EQ(intOf(d, "ReadyPortBit"), 20);
         }},
        {"and changed by a pick, None included",
         [](GalvoSettingsBed &b) {
             b.device.setInt(QStringLiteral("ChooseLaser2PortBit"), 16);
             b.device.setInt(QStringLiteral("ReadyPortBit"), 20);
         },
         [](Form &) {},
         [](Form &f) {
             // The combo already shows None, so its index does not change. Only the activated
             // signal sent by pick tells the dialog that this None was chosen, which turns the
             // stored 16 into -1.
             pick(f.cbChooseLaser2Port, QStringLiteral("None"));
             pick(f.cbReadyPort, QStringLiteral("6"));
         },
         [](const Device &d) {
             EXPECT_EQ(intOf(d, "ChooseLaser2PortBit"), -1);
             EXPECT_EQ(intOf(d, "ReadyPortBit"), 6);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bed for each case, so that keys and scripted answers do not carry over into the
        // next.
        GalvoSettingsBed bed;
        c.arrange(bed);
        DeviceSettingsDialog_Galvo &dialog = bed.open();
        c.shown(bed.ui());
        c.edit(bed.ui());
        bed.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        c.written(bed.device);
    }
}

TEST(GalvoInputStrip, ASwitchPressedAndReleasedAsTheOperatorSeesIt)
{
    GalvoSettingsBed bed;
    bed.driver.inputWords = {0b1001};
    DeviceSettingsDialog_Galvo &dialog = bed.open();
    Form &f = bed.ui();
    // The first picture comes from the poll, so the test waits for a pixmap instead of reading it
    // right after opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.lblPortsDebug->pixmap().isNull(); }, 2000));
    const QPixmap first = f.lblPortsDebug->pixmap();
    // Sixteen cells of 14 pixels make 224.
    EXPECT_EQ(first.size(), QSize(224, 12));
    EXPECT_EQ(greenSquares(first), lines({0, 3}));
    // Between the squares the strip stays transparent.
    EXPECT_EQ(first.toImage().pixelColor(13, 1).alpha(), 0);
    EXPECT_EQ(first.toImage().pixelColor(0, 6).alpha(), 0);

    // Input 3 released: square 3 alone is painted again.
    bed.driver.inputWords = {0b0001};
    // greenSquares runs on each round of the wait, so a square in a wrong colour fails the test
    // even if the strip comes right later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return greenSquares(f.lblPortsDebug->pixmap()) == lines({0}); }, 2000));
    // 0b1001 and 0b0001 differ in bit 3 alone. The count belongs to the last painting and is not a
    // running total: below it goes from 1 to 16, not to 17.
    EXPECT_EQ(dialog.squaresPainted(), 1);
    // Nothing changes: nothing is painted.
    dialog.drawInputBits(0b0001, false);
    EXPECT_EQ(dialog.squaresPainted(), 1);
    // The second argument forces all squares to be painted although the word is the same.
    dialog.drawInputBits(0b0001, true);
    EXPECT_EQ(dialog.squaresPainted(), 16);
    // Only the low 16 bits are lines.
    dialog.drawInputBits(0x10001, false);
    // 0x10001 cut to 16 bits is 0x0001, the word already shown, so nothing is painted and the
    // count stays at 16.
    EXPECT_EQ(dialog.squaresPainted(), 16);

    // OK stops the poll.
    bed.accept();
    const int reads = bed.driver.count(QStringLiteral("ReadInputPort"));
    // 100 ms leave room for about five ticks of the 20 ms poll, so a timer still running would
    // show in the count.
    QTest::qWait(100);
    EXPECT_EQ(bed.driver.count(QStringLiteral("ReadInputPort")), reads);
}

TEST(GalvoInputStrip, NotConnectedAllRedAndNoPollAfterTheDialogIsGone)
{
    GalvoSettingsBed bed;
    bed.driver.script("IsConnected", {false});
    // All lines are high, so if the word were read and painted in spite of the missing connection,
    // the strip would turn green.
    bed.driver.inputWords = {0xFFFF};
    bed.open();
    Form &f = bed.ui();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bed.driver.count(QStringLiteral("IsConnected")) >= 3; }, 2000));
    EXPECT_EQ(greenSquares(f.lblPortsDebug->pixmap()), lines({}));
    EXPECT_EQ(bed.driver.count(QStringLiteral("ReadInputPort")), 0);

    // The connection comes up while the dialog is open: reading must start by itself, without
    // opening the dialog again.
    bed.driver.script("IsConnected", {true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bed.driver.count(QStringLiteral("ReadInputPort")) > 0; }, 2000));
    // Destroyed without OK or Cancel. The driver belongs to the bed and outlives the dialog, so
    // its count can still be compared afterwards.
    bed.dialog.reset();
    const int reads = bed.driver.count(QStringLiteral("ReadInputPort"));
    QTest::qWait(100);
    EXPECT_EQ(bed.driver.count(QStringLiteral("ReadInputPort")), reads);
}
