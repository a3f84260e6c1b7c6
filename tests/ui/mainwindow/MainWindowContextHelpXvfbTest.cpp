// F1 on the shown window with the pointer over the design view, a tool-bar button, a dock or a
// tool bar: the page of the documentation index it opens, or the Help and Notes dialog when
// nothing there has a page. The test runs itself again under xvfb-run; skipped where xvfb-run
// or xdotool is missing.
#include "support/ShownMainWindow.h"

#include "support/ScratchPrefsFolder.h"
#include "support/UrlCatcher.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/MultiActionButton.h"

#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

const char kChildVariable[] = "KF_CONTEXT_HELP_XVFB_CHILD";

// The index of the test: a page for some keys, none for "SelectionTool".
const char kDocsIndex[] = R"({"StarTool": "https://docs.test/star", "RectTool": "https://docs.test/rect",
    "ModifierWeld": "https://docs.test/weld", "CutsAndLayers": "https://docs.test/cuts",
    "ColorPalette": "https://docs.test/palette", "NumericEdits": "https://docs.test/numeric",
    "LaserWindow": "https://docs.test/laser"})";

class HelpWindow : public MainWindow
{
public:
    QList<HelpTab> helpTabs;

protected:
    int runHelpDialog(HelpTab tab) override
    {
        helpTabs << tab;
        return QDialog::Rejected;
    }
};

class MainWindowContextHelpXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            GTEST_SKIP() << "runs under xvfb-run only";
        ASSERT_TRUE(testsupport::writeBytes(scratch.folder() + QStringLiteral("/docs.json"), kDocsIndex));
        showWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<HelpWindow>(); }
    HelpWindow &helpWindow() { return static_cast<HelpWindow &>(*window); }

    // The pointer to the middle of widget, then F1 on the window.
    void helpOver(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        const QPoint target = widget->mapToGlobal(widget->rect().center());
        QCursor::setPos(target);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == target; }, kShownMs));
        QTest::keyClick(window.get(), Qt::Key_F1);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(MainWindowContextHelpXvfbRun, UnderXvfb)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the parent's own test";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowContextHelpXvfb.*"));
}

TEST_F(MainWindowContextHelpXvfb, F1OpensThePageOfWhatIsUnderThePointer)
{
    Ui_MainWindow &ui = *window->ui;
    const QString dialog = QStringLiteral("<Help and Notes>");
    const QString root = QStringLiteral("<site root>");
    struct Case
    {
        const char *name;
        int toolId;
        std::function<QWidget *()> target;
        QString opened;
    };
    const Case cases[] = {
        {"Star tool over the view", 9, [&] { return static_cast<QWidget *>(view); }, "https://docs.test/star"},
        {"Selection tool over the view", 1, [&] { return static_cast<QWidget *>(view); }, dialog},
        {"Weld button", 1, [&] { return ui.tbBoolTools->widgetForAction(ui.actionWeld_Shapes); },
         "https://docs.test/weld"},
        {"the layer dock", 1, [&] { return static_cast<QWidget *>(ui.dwCuts); }, "https://docs.test/cuts"},
        {"the palette bar", 1, [&] { return static_cast<QWidget *>(ui.tbCutPalette); }, "https://docs.test/palette"},
        {"the numeric bar", 1, [&] { return static_cast<QWidget *>(ui.tbNumericEdits); },
         "https://docs.test/numeric"},
        // The shape button showing Rectangle stands for the Rectangle tool.
        {"the shape button", 1, [&] { return static_cast<QWidget *>(window->shapeToolsButton); },
         "https://docs.test/rect"},
        // "SelectionTool" has no page: the site's root, and no dialog.
        {"Select button", 1, [&] { return ui.tbTools->widgetForAction(ui.actionSelect); }, root},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->setTool(c.toolId);
        helpWindow().helpTabs.clear();
        testsupport::UrlCatcher urls;
        helpOver(c.target());
        if (c.opened == dialog) {
            const MainWindow::HelpTab tab =
                window->preferencesLoadFailed() ? MainWindow::HelpTab::Notes : MainWindow::HelpTab::Opening;
            EXPECT_EQ(helpWindow().helpTabs, QList<MainWindow::HelpTab>{tab});
            EXPECT_TRUE(urls.opened.isEmpty());
        } else {
            EXPECT_TRUE(helpWindow().helpTabs.isEmpty());
            ASSERT_EQ(urls.opened.size(), 1);
            if (c.opened == root)
                EXPECT_EQ(urls.opened.first().path(), QStringLiteral("/"));
            else
                EXPECT_EQ(urls.opened.first(), QUrl(c.opened));
        }
    }
    testsupport::keepWidgetShot(window.get(), "context_help_window.png");
}

// A hidden tool bar and a shape the button does not show have no area.
TEST_F(MainWindowContextHelpXvfb, HiddenBarsAndButtonsNotShownAreSkipped)
{
    Ui_MainWindow &ui = *window->ui;
    QWidget *palette = ui.tbCutPalette;
    const QPoint inPalette = palette->mapToGlobal(palette->rect().center());
    ui.tbCutPalette->hide();
    QCoreApplication::processEvents();
    view->setTool(1);
    {
        testsupport::UrlCatcher urls;
        QCursor::setPos(inPalette);
        QTest::keyClick(window.get(), Qt::Key_F1);
        // Whatever now lies there, the palette's page is not opened.
        EXPECT_FALSE(urls.opened.contains(QUrl(QStringLiteral("https://docs.test/palette"))));
    }
    ui.tbCutPalette->show();

    window->shapeToolsButton->SetCurrentAction(ui.actionStar);
    QCoreApplication::processEvents();
    {
        testsupport::UrlCatcher urls;
        helpOver(window->shapeToolsButton);
        // The button shows the Star tool, which has no button area of its own.
        EXPECT_FALSE(urls.opened.contains(QUrl(QStringLiteral("https://docs.test/rect"))));
    }
    window->shapeToolsButton->SetCurrentAction(ui.actionRectangle);
}
