// The console dock on its own, offscreen: how driver lines are shown, its context menu driven
// through QTest, and what Return in the command line does without a driver and with a
// recording one.
#include "ui/docks/ConsoleWidget.h"

#include "core/AppGlobals.h"
#include "support/FakeProtocol.h"
#include "ui/docks/ConsoleLineEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <utility>

using testsupport::FakeProtocol;

namespace {

const QColor kErrorColour(QStringLiteral("darkred"));

// Finds the view by its object name, as the other lookups here do. A renamed widget gives null,
// which the callers do not expect.
QPlainTextEdit *viewOf(ConsoleWidget &dock)
{
    return dock.findChild<QPlainTextEdit *>(QStringLiteral("teConsole"));
}

ConsoleLineEdit *lineOf(ConsoleWidget &dock)
{
    return dock.findChild<ConsoleLineEdit *>(QStringLiteral("leConsoleEntry"));
}

// The colour the text of a block is drawn in.
QColor colourOf(const QTextBlock &block)
{
    // Only the first fragment is looked at, so a line is judged by the colour it starts in. An
    // empty block has no fragment and falls back to its block format. Text with no foreground set
    // reads as black, which differs from the error colour.
    const QTextBlock::iterator it = block.begin();
    const QTextCharFormat format = it.atEnd() ? block.charFormat() : it.fragment().charFormat();
    return format.foreground().color();
}

// Compares the whole text, so an action with a mnemonic such as "&Copy" would not be found under
// "Copy". Returns null when nothing matches.
QAction *actionNamed(QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Opens the view's context menu as a right click does, and hands it to `use` while it runs.
// A menu left open afterwards is closed, so a failing check cannot hang the test.
void withContextMenu(ConsoleWidget &dock, const std::function<void(QMenu &)> &use)
{
    QPlainTextEdit *view = viewOf(dock);
    // Set only from the timer, which fires only while an event loop runs. The check at the end
    // therefore holds only if the menu runs its loop inside the sendEvent() call.
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(w);
            if (!menu || !menu->isVisible())
                continue;
            // Stopped before the callback, whose clicks may process events and would otherwise let
            // the timer enter it a second time.
            poll.stop();
            seen = true;
            use(*menu);
            // A failing ASSERT in the callback returns from the callback alone, so this close is
            // still reached and sendEvent() can return.
            if (menu->isVisible())
                menu->close();
            return;
        }
    });
    // Must be running before the event is sent, because control comes back from sendEvent() only
    // once the menu has closed.
    poll.start();
    const QPoint at(4, 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(seen) << "no context menu opened";
}

// Gives each test a new, shown dock and a null global driver. The driver pointer is cleared on
// both sides of a test, so neither an earlier suite nor a test that installs its own fake can leak
// one into the next.
class ConsoleWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appGlobals.protocol = nullptr;
        dock.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    }
    void TearDown() override { appGlobals.protocol = nullptr; }

    ConsoleWidget dock;
};

// Covers two ways the formatting could go wrong: text that looks like HTML being rendered, and a
// plain line taking on the red of the block the cursor stands in. The last "ok" is appended with
// the cursor inside the alarm line for the second of these.
TEST_F(ConsoleWidgetTest, ErrorLinesShowTheirMarkupAsTextInDarkRedAndPlainLinesStayPlain)
{
    dock.appendText(QStringLiteral("<b>error:9</b>"), true);
    dock.appendText(QStringLiteral("  $1=25 <indented>"), false);
    dock.appendText(QStringLiteral("ALARM:2 & more"), true);
    // The operator clicked into the error line, as when selecting it to copy.
    QTextCursor inError(viewOf(dock)->document()->findBlockByNumber(2));
    inError.movePosition(QTextCursor::EndOfBlock);
    viewOf(dock)->setTextCursor(inError);
    dock.appendText(QStringLiteral("ok"), false);

    QTextDocument *doc = viewOf(dock)->document();
    ASSERT_EQ(doc->blockCount(), 4);
    const struct {
        const char *text;
        bool error;
    } rows[] = {
        {"<b>error:9</b>", true},
        {"  $1=25 <indented>", false},
        {"ALARM:2 & more", true},
        {"ok", false},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].text);
        const QTextBlock block = doc->findBlockByNumber(i);
        EXPECT_EQ(block.text(), QString::fromLatin1(rows[i].text));
        EXPECT_EQ(colourOf(block) == kErrorColour, rows[i].error) << colourOf(block).name().toStdString();
    }
}

TEST_F(ConsoleWidgetTest, KeepsTheNewest2000Lines)
{
    for (int n = 0; n < 2500; ++n)
        dock.appendText(QStringLiteral("line %1").arg(n), n % 7 == 0);
    QTextDocument *doc = viewOf(dock)->document();
    EXPECT_EQ(doc->blockCount(), 2000);
    EXPECT_EQ(doc->firstBlock().text(), QStringLiteral("line 500"));
    EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("line 2499"));

    // The view follows new lines while it shows the end, and stays where the operator scrolled.
    QScrollBar *bar = viewOf(dock)->verticalScrollBar();
    // With nothing to scroll, value and maximum would both be 0 and the next check would pass
    // without proving anything.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(10);
    dock.appendText(QStringLiteral("one more"), false);
    // At most 10 rather than exactly 10: the view is full, so this append also drops the oldest
    // line and the text being read may move up.
    EXPECT_LE(bar->value(), 10);
}

TEST_F(ConsoleWidgetTest, AnErrorLineIsScrolledIntoViewWhereverTheOperatorScrolled)
{
    QPlainTextEdit *view = viewOf(dock);
    QScrollBar *bar = view->verticalScrollBar();
    // Gives the block numbers at the top and bottom left corners of the viewport, which bound what
    // the operator can see.
    const auto visibleBlocks = [&] {
        const QRect area = view->viewport()->rect();
        return std::pair{view->cursorForPosition(area.topLeft()).blockNumber(),
                         view->cursorForPosition(area.bottomLeft()).blockNumber()};
    };
    for (int n = 0; n < 300; ++n)
        dock.appendText(QStringLiteral("<Run|MPos:%1,0,0>").arg(n), false);
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(3);
    const auto [firstBefore, lastBefore] = visibleBlocks();
    ASSERT_LT(lastBefore, 299);

    // Plain lines leave the operator where they are; the halt's red line is brought into view.
    dock.appendText(QStringLiteral("ok"), false);
    EXPECT_EQ(visibleBlocks().first, firstBefore);
    dock.appendText(QStringLiteral("ALARM:3"), true);
    // The 300 status lines and the "ok" take blocks 0 to 300, so the alarm is block 301. It counts
    // as visible when it lies between the first and last visible blocks.
    const int alarm = view->document()->blockCount() - 1;
    const auto [first, last] = visibleBlocks();
    EXPECT_LE(first, alarm);
    EXPECT_GE(last, alarm);
    // And the view goes on following what the controller says after it.
    dock.appendText(QStringLiteral("[MSG:'$H'|'$X' to unlock]"), false);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ConsoleWidgetTest, ContextMenuOffersCopyOnlyWithASelection)
{
    dock.appendText(QStringLiteral("Grbl 1.1f ['$' for help]"), false);
    dock.appendText(QStringLiteral("error:9"), true);
    // A known text is put in first, so the later comparison cannot pass on something already on
    // the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    withContextMenu(dock, [](QMenu &menu) {
        QAction *copy = actionNamed(menu, QStringLiteral("Copy"));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->isEnabled());
        ASSERT_TRUE(actionNamed(menu, QStringLiteral("Clear Console")));
        QAction *selectAll = actionNamed(menu, QStringLiteral("Select All"));
        ASSERT_TRUE(selectAll);
        // A real click at the action's place is used instead of trigger(), so the menu also closes
        // as it does for the operator.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(selectAll).center());
    });
    // The character count includes the final paragraph separator, which is never selected. Here 24
    // + 1 + 7 = 32 characters are selected out of a count of 33.
    EXPECT_EQ(viewOf(dock)->textCursor().selectedText().size(), viewOf(dock)->document()->characterCount() - 1);

    withContextMenu(dock, [](QMenu &menu) {
        QAction *copy = actionNamed(menu, QStringLiteral("Copy"));
        ASSERT_TRUE(copy);
        ASSERT_TRUE(copy->isEnabled());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(copy).center());
    });
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Grbl 1.1f ['$' for help]\nerror:9"));
    // Nothing is left behind for the next menu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A menu released with deleteLater() stays a child until its deferred delete is delivered,
    // which the line above forces.
    EXPECT_TRUE(dock.findChildren<QMenu *>().isEmpty());
}

TEST_F(ConsoleWidgetTest, ClearConsoleEmptiesTheView)
{
    for (int n = 0; n < 5; ++n)
        dock.appendText(QStringLiteral("ok"), n == 3);
    withContextMenu(dock, [](QMenu &menu) {
        QAction *clear = actionNamed(menu, QStringLiteral("Clear Console"));
        ASSERT_TRUE(clear);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(clear).center());
    });
    EXPECT_TRUE(viewOf(dock)->toPlainText().isEmpty());
}

// The fixture has left the driver null, so Return can only echo the command, and the text stays in
// the line for another try.
TEST_F(ConsoleWidgetTest, WithoutADriverTheCommandIsShownAndKept)
{
    QTest::keyClicks(lineOf(dock), QStringLiteral("$$"));
    QTest::keyClick(lineOf(dock), Qt::Key_Return);
    EXPECT_EQ(viewOf(dock)->toPlainText(), QStringLiteral("$$"));
    EXPECT_EQ(lineOf(dock)->text(), QStringLiteral("$$"));
}

TEST_F(ConsoleWidgetTest, ARefusedCommandStaysInTheLineWithADarkRedLine)
{
    struct Case {
        const char *name;
        bool taken;
    };
    const Case cases[] = {{"taken", true}, {"refused", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case, so the recorded operations start empty and the expected list
        // holds one call.
        FakeProtocol fake;
        fake.results[QStringLiteral("SendCommand")] = c.taken;
        appGlobals.protocol = &fake;
        viewOf(dock)->clear();
        lineOf(dock)->clear();
        QTest::keyClicks(lineOf(dock), QStringLiteral("G0 X10"));
        QTest::keyClick(lineOf(dock), Qt::Key_Return);
        // Cleared before the checks, since a failing ASSERT leaves the function while the fake is
        // a local about to be destroyed.
        appGlobals.protocol = nullptr;

        // The driver gets the command with a line feed added, while the echo checked next shows it
        // without one.
        EXPECT_EQ(fake.operations(), QStringList{QStringLiteral("SendCommand(G0 X10\n, nowait)")});
        QTextDocument *doc = viewOf(dock)->document();
        EXPECT_EQ(doc->firstBlock().text(), QStringLiteral("G0 X10"));
        // A taken command leaves only its echo and empties the line. A refused one adds a second,
        // red line and keeps the text.
        if (c.taken) {
            EXPECT_EQ(doc->blockCount(), 1);
            EXPECT_TRUE(lineOf(dock)->text().isEmpty());
        } else {
            ASSERT_EQ(doc->blockCount(), 2);
            EXPECT_EQ(colourOf(doc->lastBlock()), kErrorColour);
            EXPECT_TRUE(doc->lastBlock().text().contains(QStringLiteral("did not take")));
            EXPECT_EQ(lineOf(dock)->text(), QStringLiteral("G0 X10"));
        }
    }
}

TEST_F(ConsoleWidgetTest, SwitchingTheInputOffCoversViewLineAndSwitch)
{
    dock.setInputEnabled(false);
    for (const char *name : {"teConsole", "leConsoleEntry", "cbVerbose"}) {
        SCOPED_TRACE(name);
        auto *w = dock.findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->isEnabled());
    }
    // A child of a disabled parent reports itself disabled too, so this shows that the dock as a
    // whole was not simply switched off.
    EXPECT_TRUE(dock.isEnabled());
    dock.setInputEnabled(true);
    EXPECT_TRUE(lineOf(dock)->isEnabled());
}

} // namespace
