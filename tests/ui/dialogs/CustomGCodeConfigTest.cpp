// The custom G-code page as the device settings dialog drives it, on a real custom G-code
// driver: the block rows (placeholder, focus, checks, examples, heights, the check delay), the
// comment options, the flavour question, and what Save stores.

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/dialogs/BlockEdit.h"
#include "ui/dialogs/CustomGCodeConfig.h"
#include "ui/dialogs/ProtocolSettingsUI.h"
#include "ui/dialogs/Ui_CustomGCodeConfig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

// Fills the page from a device and a driver held in a PageBed and works its widgets without
// showing it. Typing in a row starts a delayed check, which PageBed::checked waits for, while a
// change of option checks the rows at once; texts marked stale beforehand show which rows a check
// has reached. Questions the page asks are answered by scripted message boxes, installed before
// the action that raises them. What Save stores is read back from the device's settings, where a
// block equal to its flavour's default leaves no entry.
constexpr int kWaitMs = 3000;
// A text no check writes, so a line that still shows it has been left alone.
const QString kStale = QStringLiteral("stale");

// A custom G-code device of these settings with its driver, and the page filled for them.
struct PageBed
{
    explicit PageBed(QJsonObject settings = {{"GCodeFlavor", "grbl"}})
    {
        device.Name = QStringLiteral("Custom GCode");
        device.Settings = settings;
        driver.SetDevice(&device);
        driver.LoadSettings();
        page.load(&device, &driver);
    }
    BlockEdit *editor(const char *key) const { return page.blockEditor(QLatin1String(key)); }
    QLabel *example(const char *key) const { return page.exampleLine(QLatin1String(key)); }
    QLabel *error(const char *key) const { return page.errorLine(QLatin1String(key)); }
    QComboBox *flavors() const { return page.ui()->cmbFlavor; }
    // Waits for the pending check, as the operator waits after typing.
    bool checked()
    {
        // The spy is in place before the event loop runs, so the timeout can't slip past it. False
        // comes back at once when no check is pending, and otherwise after three seconds without a
        // timeout.
        QSignalSpy fired(&page.blockCheckTimer(), &QTimer::timeout);
        return page.blockCheckTimer().isActive() && fired.wait(kWaitMs);
    }
    QVariantMap storedBlocks() const
    {
        QVariantMap stored;
        device.getMap(QStringLiteral("GCodeBlocks"), stored);
        return stored;
    }
    void markAllStale() const
    {
        for (const QString &key : page.rowKeys()) {
            for (QLabel *line : {page.exampleLine(key), page.errorLine(key)}) {
                line->setText(kStale);
                line->show();
            }
        }
    }
    // Rows whose lines a check has rewritten or hidden since markAllStale.
    int rowsChecked() const
    {
        int count = 0;
        for (const QString &key : page.rowKeys()) {
            const QLabel *error = page.errorLine(key);
            // A block that passes has its error line hidden, one that fails has it rewritten, and
            // both count. Without markAllStale first, a line hidden earlier would count as
            // checked. isHidden is used because isVisible is false for every child of a page that
            // isn't shown.
            if (error->isHidden() || error->text() != kStale)
                ++count;
        }
        return count;
    }

    // Destroyed in the reverse order: the page first, then the driver, then the device whose
    // address both were given.
    DeviceDefinition device;
    Protocol_GCode_Custom driver;
    CustomGCodeConfig page;
};

void focusIn(QWidget *w)
{
    // Sent straight to the widget, since a page that isn't shown can't take the keyboard focus.
    // sendEvent returns after the handlers have run, so the row's text can be read right away.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
}
void focusOut(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

int lineSpacing(const BlockEdit *e)
{
    return e->fontMetrics().lineSpacing();
}

} // namespace

// Each case has a page of its own, so no text or pending check carries over to the next.
TEST(CustomGCodeConfigRows, ShowCheckAndSizeEachBlock)
{
    struct Case
    {
        const char *name;
        QJsonObject settings;
        std::function<void(PageBed &)> check;
    };
    const Case cases[] = {
        {"a stored block equal to its default shows empty over the default",
         {{"GCodeFlavor", "grbl"}, {"GCodeBlocks", QJsonObject{{"home", "$H"}}}},
         [](PageBed &b) {
             // An empty row stands for the default, which shows as the placeholder; a stored text
             // equal to it is not shown as an edit.
             EXPECT_TRUE(b.editor("home")->toPlainText().isEmpty());
             EXPECT_EQ(b.editor("home")->placeholderText(), QStringLiteral("$H"));
             // StrongFocus takes Tab and click but not the wheel, so scrolling over a row doesn't
             // give it the focus and with it a copy of the default.
             EXPECT_EQ(b.editor("home")->focusPolicy(), Qt::StrongFocus);
             EXPECT_FALSE(b.editor("home")->toolTip().isEmpty());
         }},
        {"focus in copies the default, out unchanged empties, out changed keeps",
         {{"GCodeFlavor", "grbl"}},
         [](PageBed &b) {
             // M8 is grbl's default for air_on. Left as it was copied in, it goes again on focus
             // out; with a second line it differs from the default and stays.
             BlockEdit *e = b.editor("air_on");
             focusIn(e);
             EXPECT_EQ(e->toPlainText(), QStringLiteral("M8"));
             focusOut(e);
             EXPECT_TRUE(e->toPlainText().isEmpty());
             focusIn(e);
             e->appendPlainText(QStringLiteral("G4 P1"));
             focusOut(e);
             EXPECT_EQ(e->toPlainText(), QStringLiteral("M8\nG4 P1"));
         }},
        {"a syntax error shows the compiler's message, the fix the example after the delay",
         {{"GCodeFlavor", "grbl"}},
         [](PageBed &b) {
             const QString broken = QStringLiteral("M3 {nosuchvar}");
             b.editor("tool_on")->setPlainText(broken);
             EXPECT_TRUE(b.error("tool_on")->isHidden()) << "nothing is checked on the keystroke";
             ASSERT_TRUE(b.checked());
             EXPECT_FALSE(b.error("tool_on")->isHidden());
             // The expected text comes from the page's own compiler, so its wording can change
             // without breaking the test; the next check rules out two empty messages.
             EXPECT_EQ(b.error("tool_on")->text(), b.page.checkBlocks().compileBlock(broken).error);
             EXPECT_FALSE(b.error("tool_on")->text().isEmpty());
             EXPECT_EQ(b.error("tool_on")->styleSheet(),
                       appGlobals.themeStyles.styleSheet(QStringLiteral("LabelError")));
             EXPECT_TRUE(b.example("tool_on")->isHidden());
             b.editor("tool_on")->setPlainText(QStringLiteral("M3 S{power}"));
             ASSERT_TRUE(b.checked());
             EXPECT_TRUE(b.error("tool_on")->isHidden());
             EXPECT_FALSE(b.example("tool_on")->isHidden());
             EXPECT_EQ(b.example("tool_on")->text(), QStringLiteral("<b>Example:</b><br/> M3 S50<br/>"));
         }},
        {"the example speed is 50 mm/s (F3000 in mm/min), the example tool 3",
         {{"GCodeFlavor", "grbl"}},
         [](PageBed &b) {
             // The example's speed of 50 mm/s is written as 50 x 60 = 3000 mm/min after F, while
             // the S value stays 50.
             EXPECT_EQ(b.example("move_cut")->text(),
                       QStringLiteral("<b>Example:</b><br/> G1 X10Y20Z40A30S50F3000<br/>"));
             b.editor("op_start")->setPlainText(QStringLiteral("M6 T{tool}\nG1 F{speed}"));
             ASSERT_TRUE(b.checked());
             EXPECT_EQ(b.example("op_start")->text(),
                       QStringLiteral("<b>Example:</b><br/> M6 T3<br/>G1 F3000<br/>"));
         }},
        {"three lines are four line spacings high, an empty one-line default two",
         {{"GCodeFlavor", "grbl"}},
         [](PageBed &b) {
             // A row is one line spacing higher than its text: 1 + 1 for home, whose empty editor
             // is measured by its placeholder, and 3 + 1 for the three lines below. No check has
             // to run first.
             EXPECT_EQ(b.editor("home")->height(), 2 * lineSpacing(b.editor("home")));
             b.editor("air_on")->setPlainText(QStringLiteral("M8\nG4 P1\nM9"));
             EXPECT_EQ(b.editor("air_on")->height(), 4 * lineSpacing(b.editor("air_on")));
         }},
        {"two rows typed within the delay check only the second",
         {{"GCodeFlavor", "grbl"}},
         [](PageBed &b) {
             b.markAllStale();
             // Two edits in a row leave one check pending, for the row edited last, so air_on
             // keeps its stale mark and the timer is idle afterwards.
             b.editor("air_on")->setPlainText(QStringLiteral("M7"));
             b.editor("air_off")->setPlainText(QStringLiteral("M9 P1"));
             ASSERT_TRUE(b.checked());
             EXPECT_EQ(b.example("air_on")->text(), kStale);
             EXPECT_EQ(b.example("air_off")->text(), QStringLiteral("<b>Example:</b><br/> M9 P1<br/>"));
             EXPECT_FALSE(b.page.blockCheckTimer().isActive());
         }},
        {"markup in a block's output is shown as text",
         {{"GCodeFlavor", "grbl"}, {"CommentChars", "()"}},
         [](PageBed &b) {
             // The example line is rich text and so must carry the block's angle bracket and
             // ampersand escaped; the error line is plain text and needs no escaping.
             b.editor("air_on")->setPlainText(QStringLiteral("M8 (a<b & c)"));
             ASSERT_TRUE(b.checked());
             EXPECT_EQ(b.example("air_on")->textFormat(), Qt::RichText);
             EXPECT_TRUE(b.example("air_on")->text().contains(QLatin1String("(a&lt;b &amp; c)")))
                 << b.example("air_on")->text().toStdString();
             EXPECT_EQ(b.error("tool_on")->textFormat(), Qt::PlainText);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageBed bed(c.settings);
        ASSERT_FALSE(bed.page.rowKeys().isEmpty());
        c.check(bed);
    }
}

TEST(CustomGCodeConfigOptions, CommentCharactersReachTheChecksAndEveryRowIsCheckedAgain)
{
    struct Case
    {
        const char *chars;
        QChar opening;
        QChar closing;
        const char *example;
    };
    // The example of "M8 %y^ M9 !x" with comments suppressed: only a comment in the chosen
    // characters goes; ';' and '(' ')' always open comments.
    const Case cases[] = {
        {"()", QLatin1Char('('), QLatin1Char(')'), "M8 %y^ M9 !x"},
        {";", QLatin1Char(';'), QChar(), "M8 %y^ M9 !x"},
        {"", QChar(), QChar(), "M8 %y^ M9 !x"},
        {"!", QLatin1Char('!'), QChar(), "M8 %y^ M9 "},
        {"%^", QLatin1Char('%'), QLatin1Char('^'), "M8  M9 !x"},
    };
    PageBed bed;
    bed.editor("air_on")->setPlainText(QStringLiteral("M8 %y^ M9 !x"));
    ASSERT_TRUE(bed.checked());
    ProtocolSettings::ProtocolSettingsUI *options = bed.page.settingsUI();
    auto *chars = qobject_cast<QLineEdit *>(options->widgetForKey(QStringLiteral("CommentChars")));
    auto *suppress = qobject_cast<QCheckBox *>(options->widgetForKey(QStringLiteral("SuppressComments")));
    ASSERT_NE(chars, nullptr);
    ASSERT_NE(suppress, nullptr);
    suppress->click();
    ASSERT_TRUE(bed.page.checkBlocks().suppressComments());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chars);
        bed.markAllStale();
        // Typed, as the option row reports only the operator's edits.
        chars->selectAll();
        // Backspace alone makes the empty case, where nothing more is typed. Each key is an edit
        // of its own, so two-character cases pass through the one-character setting first.
        QTest::keyClick(chars, Qt::Key_Backspace);
        QTest::keyClicks(chars, QString::fromLatin1(c.chars));
        // The first character opens a comment and the second closes it; with no second one the
        // closing is a null QChar.
        EXPECT_EQ(bed.page.checkBlocks().commentOpening(), c.opening);
        EXPECT_EQ(bed.page.checkBlocks().commentClosing(), c.closing);
        // Read without waiting: an option change checks every row at once, not after the typing
        // delay.
        EXPECT_EQ(bed.rowsChecked(), bed.page.rowKeys().size());
        // With %^ the part from % to ^ goes and both spaces around it stay, hence the double
        // space. With ! alone the comment runs to the end of the line and leaves the trailing
        // space.
        EXPECT_EQ(bed.example("air_on")->text(),
                  QStringLiteral("<b>Example:</b><br/> ") + QString::fromLatin1(c.example) + QStringLiteral("<br/>"));
    }
    // Any other option checks every row too.
    auto *verbose = qobject_cast<QCheckBox *>(options->widgetForKey(QStringLiteral("VerboseOutput")));
    ASSERT_NE(verbose, nullptr);
    bed.markAllStale();
    verbose->click();
    EXPECT_EQ(bed.rowsChecked(), bed.page.rowKeys().size());
}

TEST(CustomGCodeConfigFlavor, OpensOnTheDialectsFlavour)
{
    struct Case
    {
        const char *key;
        int index;
        const char *shown;
    };
    // The index is one below the flavour's number, so linuxcnc at 6 is the flavour 7 that
    // rowsFlavor gives elsewhere. An unknown key selects nothing rather than the first entry.
    const Case cases[] = {
        {"grblhal", 2, "grblHAL"},
        {"linuxcnc", 6, "LinuxCNC"},
        {"no such flavour", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        PageBed bed({{"GCodeFlavor", c.key}});
        EXPECT_EQ(bed.flavors()->count(), 10);
        EXPECT_EQ(bed.flavors()->currentIndex(), c.index);
        EXPECT_EQ(bed.flavors()->currentText(), QString::fromLatin1(c.shown));
    }
}

TEST(CustomGCodeConfigFlavor, AChangeAsksOnlyOverChangedRowsAndFollowsTheAnswer)
{
    struct Case
    {
        const char *name;
        bool typed;
        QList<int> answers; // empty: the box is closed (Escape), which answers Abort
        int flavorAfter;
        const char *toolOnAfter;
        const char *airOnAfter;
    };
    // From grbl (1) to grbl_m3 (2): tool_on's default turns from M4 to M3.
    const Case cases[] = {
        {"no changed row: no question", false, {}, 2, "", ""},
        {"Abort (Escape) keeps everything", true, {}, 1, "M4 S{power}", "M7"},
        {"Overwrite empties every row", true, {0}, 2, "", ""},
        {"Keep keeps what was typed", true, {1}, 2, "M4 S{power}", "M7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageBed bed({{"GCodeFlavor", "grbl"}, {"GCodeBlocks", QJsonObject{{"tool_on", "M4 S{power}"}}}});
        ScriptedMessageBoxes boxes;
        // The numbers are positions among the box's buttons: 0 is Overwrite, 1 is Keep.
        boxes.choiceAnswers = c.answers;
        InstalledMessageBoxes installed(boxes);
        // A typed row joins the stored one to give two names to list; otherwise the stored one is
        // emptied and no row differs from its default.
        if (c.typed)
            bed.editor("air_on")->setPlainText(QStringLiteral("M7"));
        else
            bed.editor("tool_on")->clear();
        QSignalSpy changes(bed.flavors(), &QComboBox::currentIndexChanged);
        bed.flavors()->setCurrentIndex(1);
        // On Abort the combo goes back to grbl, and that must not be signalled: one change is
        // counted in every case.
        EXPECT_EQ(changes.count(), 1) << "no second change notification";
        EXPECT_EQ(bed.page.rowsFlavor(), c.flavorAfter);
        EXPECT_EQ(bed.flavors()->currentIndex(), c.flavorAfter - 1);
        EXPECT_EQ(bed.editor("tool_on")->toPlainText(), QString::fromLatin1(c.toolOnAfter));
        EXPECT_EQ(bed.editor("air_on")->toPlainText(), QString::fromLatin1(c.airOnAfter));
        if (!c.typed) {
            EXPECT_TRUE(boxes.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1);
        const ScriptedMessageBoxes::Shown &asked = boxes.shown.first();
        EXPECT_EQ(asked.icon, QStringLiteral("warning"));
        EXPECT_EQ(asked.title, QStringLiteral("Overwrite GCode Blocks?"));
        // The changed rows' titles in key order.
        EXPECT_EQ(asked.text, QStringLiteral("The following blocks have changes.\nWhat would you like to do?\n\n"
                                             "Air On\nTool On\n"));
        EXPECT_TRUE(asked.text.endsWith(QLatin1String("Tool On\n")));
        EXPECT_EQ(asked.buttons, (QStringList{"Overwrite", "Keep", "Abort"}));
        EXPECT_EQ(asked.defaultButton, QStringLiteral("Abort"));
    }
}

TEST(CustomGCodeConfigFlavor, RebuildsLeaveOneSpacerBelowTheRows)
{
    PageBed bed;
    // No row is changed, so neither switch raises a question and no scripted boxes are needed.
    // Each switch builds the rows anew, and two in a row would show a spacer left behind by the
    // first.
    bed.flavors()->setCurrentIndex(4);
    bed.flavors()->setCurrentIndex(6);
    QVBoxLayout *layout = bed.page.ui()->customBlockLayout;
    int spacers = 0;
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i)->spacerItem())
            ++spacers;
    }
    EXPECT_EQ(spacers, 1);
    ASSERT_GT(layout->count(), 0);
    // It has to come last, where its expanding height takes up the free space and keeps the rows
    // at the top.
    QSpacerItem *last = layout->itemAt(layout->count() - 1)->spacerItem();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(last->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    EXPECT_EQ(bed.page.rowsFlavor(), 7);
}

TEST(CustomGCodeConfigSave, StoresTheDevicesOwnBlocksAndTheChosenFlavour)
{
    struct Case
    {
        const char *name;
        QJsonObject settings;
        std::function<void(PageBed &)> edit;
        QVariantMap blocks;
        const char *flavor;
    };
    const Case cases[] = {
        {"the device's own tool_on survives a save without edits",
         {{"GCodeFlavor", "grbl"}, {"GCodeBlocks", QJsonObject{{"tool_on", "M3 S{power}"}}}},
         [](PageBed &) {},
         {{"tool_on", "M3 S{power}"}},
         "grbl"},
        {"a text typed equal to its default is not stored",
         {{"GCodeFlavor", "grbl"}},
         [](PageBed &b) {
             // The home text equals grbl's default and is dropped; air_on's M7 differs from its
             // default M8 and is stored.
             b.editor("home")->setPlainText(QStringLiteral("$H"));
             b.editor("air_on")->setPlainText(QStringLiteral("M7"));
         },
         {{"air_on", "M7"}},
         "grbl"},
        {"Overwrite after a flavour change leaves no blocks",
         {{"GCodeFlavor", "grbl"}, {"GCodeBlocks", QJsonObject{{"tool_on", "M3 S{power}"}}}},
         [](PageBed &b) {
             ScriptedMessageBoxes boxes;
             boxes.choiceAnswers = {0};
             InstalledMessageBoxes installed(boxes);
             b.flavors()->setCurrentIndex(5);
         },
         {},
         "marlin"},
        {"a text equal to the new flavour's default is not stored",
         {{"GCodeFlavor", "grbl"}, {"GCodeBlocks", QJsonObject{{"tool_on", "M3"}}}},
         [](PageBed &b) {
             // Keep leaves M3 in the row. It differs from grbl's M4 but equals grbl_m3's default,
             // so the save after the change drops it.
             ScriptedMessageBoxes boxes;
             boxes.choiceAnswers = {1};
             InstalledMessageBoxes installed(boxes);
             b.flavors()->setCurrentIndex(1);
         },
         {},
         "grbl_m3"},
        {"no flavour selected leaves the stored one",
         {{"GCodeFlavor", "no such flavour"}, {"GCodeBlocks", QJsonObject{{"tool_on", "M3"}}}},
         [](PageBed &) {},
         {{"tool_on", "M3"}},
         "no such flavour"},
        {"a stored block without a row is kept",
         {{"GCodeFlavor", "grbl"}, {"GCodeBlocks", QJsonObject{{"my_block", "G4 P1"}}}},
         [](PageBed &) {},
         {{"my_block", "G4 P1"}},
         "grbl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageBed bed(c.settings);
        c.edit(bed);
        // What the dialog compares first, then what it writes.
        DeviceDefinition copy(bed.device);
        bed.page.saveTo(&copy);
        bed.page.save(&bed.driver);
        for (const DeviceDefinition *d : {&copy, &bed.device}) {
            QVariantMap stored;
            // The key must be there even when no block is stored, with an empty map as its value.
            EXPECT_TRUE(d->getMap(QStringLiteral("GCodeBlocks"), stored));
            EXPECT_EQ(stored, c.blocks);
            QString flavor;
            EXPECT_TRUE(d->getString(QStringLiteral("GCodeFlavor"), flavor));
            EXPECT_EQ(flavor, QString::fromLatin1(c.flavor));
        }
    }
}

TEST(CustomGCodeConfigSave, AMoveBlockWithoutItsWordsIsRefusedAndNothingStored)
{
    PageBed bed({{"GCodeFlavor", "grbl"}, {"GCodeBlocks", QJsonObject{{"tool_on", "M3 S{power}"}}}});
    // A rapid move needs its axis words; plain G0 has none, so blocksProblem has a message.
    bed.editor("move_rapid")->setPlainText(QStringLiteral("G0"));
    EXPECT_FALSE(bed.page.blocksProblem().isEmpty());
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    // Save shows the same message in a single box and writes nothing: tool_on is still as loaded
    // and move_rapid has no entry.
    bed.page.save(&bed.driver);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().text, bed.page.blocksProblem());
    EXPECT_EQ(bed.storedBlocks(), (QVariantMap{{"tool_on", "M3 S{power}"}}));
}
