// The text options bar of the shown main window on a real X server, with fixture fonts: a text
// typed with the text tool (chosen from Tools) follows the switches directly and enters the
// history once, when it is finished; the same text, selected, changes in one step per edit and
// Ctrl+Z puts it back; closing the font list without a choice keeps the bar's font for the next
// text; Paste of plain text takes the bar's settings. The bar on tbText is kept as a screenshot.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "support/FontComboTestFixture.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"

#include "document/shapes/TextShape.h"
#include "document/undo/UndoStack.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QTextOptions.h"
#include "ui/widgets/Ui_QTextOptions.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

const char *const kChildVariable = "KF_TEXT_OPTIONS_XVFB_CHILD";
constexpr int kWaitMs = 5000;
const Point2 kTypeAt(40.0f, 60.0f);
const Point2 kEmptySpot(150.0f, 150.0f);

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class MainWindowTextOptionsXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowTextOptionsXvfbRun)";
        ASSERT_TRUE(fontcombotest::kFixtureFontsInstalled) << "could not write the fixture fonts";
        showWindow();
        bar = window->textOptions;
        ASSERT_TRUE(bar);
        clicks->showScene(Point2(100.0f, 100.0f), 200.0f);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
    }

    Ui_QTextOptions &form() { return bar->form(); }
    int steps() const { return int(appGlobals.undoStack.undoNames().size()); }
    void chooseTool(QAction *tool) { testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuTools, tool); }
    TextShape *onlyText() const
    {
        Shape *s = appGlobals.document->firstShape();
        return s && s->kind() == ShapeKind::Text && !s->nextShape() ? static_cast<TextShape *>(s) : nullptr;
    }
    // Clicks the view with the text tool and types `text` there.
    void typeText(const QString &text)
    {
        clicks->click(kTypeAt, Qt::NoModifier);
        view->setFocus();
        QTest::keyClicks(view, text);
        QCoreApplication::processEvents();
    }
    static void typeInto(QNumEntry *entry, const QString &text)
    {
        QTest::mouseClick(entry->lineEdit(), Qt::LeftButton);
        entry->lineEdit()->selectAll();
        QTest::keyClicks(entry->lineEdit(), text);
        QTest::keyClick(entry->lineEdit(), Qt::Key_Return);
    }

    // Made before the window, whose font box fills it with the fixture families.
    testsupport::ScopedFontRegistry registry;
    QTextOptions *bar = nullptr;
};

TEST_F(MainWindowTextOptionsXvfb, ATypedTextFollowsTheSwitchesAndThenChangesInStepsThatUndo)
{
    EXPECT_EQ(bar->parentWidget(), window->ui->tbText);
    EXPECT_FALSE(bar->isEnabled());
    chooseTool(window->ui->actionEditText);
    EXPECT_TRUE(bar->isEnabled());

    typeText(QStringLiteral("Kerf"));
    TextShape *text = onlyText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->font.name, QStringLiteral("Arial"));
    QTest::mouseClick(form().cbBold, Qt::LeftButton);
    QTest::mouseClick(form().cbWeld, Qt::LeftButton);
    EXPECT_TRUE(text->bold);
    EXPECT_FALSE(text->weld);
    EXPECT_EQ(steps(), 0) << "the text is not in the document yet";

    // Finishing the text is its one step; picked with the selection tool, it is shown with
    // undo.
    chooseTool(window->ui->actionSelect);
    EXPECT_EQ(steps(), 1);
    clicks->select({text}, kEmptySpot);
    ASSERT_EQ(selected(), QList<Shape *>{text});
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(bar->isUndoable());

    // Picking is a step of its own; each edit adds one.
    const int picked = steps();
    typeInto(form().sbHeight, QStringLiteral("40"));
    EXPECT_FLOAT_EQ(text->height, 40.0f);
    EXPECT_EQ(steps(), picked + 1);
    QTest::keyClick(form().sbHeight->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(steps(), picked + 1) << "Return on the value the text holds";
    form().cbVAlign->setFocus();
    QTest::keyClick(form().cbVAlign, Qt::Key_Down);
    EXPECT_EQ(text->alignV, TextShape::AlignBottom);
    EXPECT_EQ(steps(), picked + 2);

    QCoreApplication::processEvents();
    testsupport::keepWidgetShot(window->ui->tbText, "text_options_bar.png");

    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->alignV, TextShape::AlignMiddle);
    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(text->height, 25.0f);
}

TEST_F(MainWindowTextOptionsXvfb, EscapeOnTheFontListWithNothingShownKeepsTheFontForTheNextText)
{
    chooseTool(window->ui->actionEditText);
    QKFFontComboBox *box = form().fcFont;
    const QRect arrow(box->width() - box->height(), 0, box->height(), box->height());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrow.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, kWaitMs));
    EXPECT_TRUE(bar->isPreviewing());
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); }, kWaitMs));
    EXPECT_FALSE(bar->isPreviewing());

    typeText(QStringLiteral("A"));
    chooseTool(window->ui->actionSelect);
    TextShape *text = onlyText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->font.name, QStringLiteral("Arial"));
}

TEST_F(MainWindowTextOptionsXvfb, PastedTextTakesTheBarsFontHeightAndAlignment)
{
    chooseTool(window->ui->actionEditText);
    form().fcFont->setCurrentIndex(form().fcFont->findText(QStringLiteral("Charlie Serif")));
    typeInto(form().sbHeight, QStringLiteral("18"));
    form().cbHAlign->setCurrentIndex(TextShape::AlignRight);
    // Copied in another program meanwhile; Paste is offered once the selection tool is back.
    QGuiApplication::clipboard()->setText(QStringLiteral("Pasted words"));
    chooseTool(window->ui->actionSelect);
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuEdit, window->ui->actionPaste);
    TextShape *text = onlyText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, QStringLiteral("Pasted words"));
    EXPECT_EQ(text->font.name, QStringLiteral("Charlie Serif"));
    EXPECT_FLOAT_EQ(text->height, 18.0f);
    EXPECT_EQ(text->alignH, TextShape::AlignRight);
    EXPECT_EQ(text->evalMode, TextShape::EvalNormal);
}

TEST(MainWindowTextOptionsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowTextOptionsXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
