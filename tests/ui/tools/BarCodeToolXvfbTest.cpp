// The bar code dialog the tool opens, as a real window of the main window under an X server,
// typed into with QTest: content and Enter give the bar code its content; letters for EAN
// show the generator's error and record nothing; Escape takes the bar code back and leaves
// no step to undo or redo. The checks run in a child under xvfb-run and are skipped where
// xvfb-run or xdotool is missing.

#include "ui/mainwindow/MainWindow.h"

#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/undo/UndoStack.h"
#include "ui/dialogs/BarCodeWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/BarCodeTool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

const char *const kChildVariable = "KF_BARCODE_XVFB_CHILD";
constexpr int kWaitMs = 10000;
constexpr int kEan = 13;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}

class BarCodeToolXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (BarCodeToolXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ToolKeyboard::setQuery(&noKeys);
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
        appGlobals.prefs->setGridSnapEnabled(false);
        appGlobals.prefs->setObjSnapEnabled(false);
        appGlobals.undoStack.clear();
    }

    void TearDown() override
    {
        if (!inChild())
            return;
        if (auto *open = dynamic_cast<BarCodeWidget *>(window->currentModelessDialog()))
            open->reject();
        window.reset();
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // Creates a bar code with the tool and waits for its dialog to be the active window.
    BarCodeWidget *placeBarCode()
    {
        window->ewEdit->setTool(BarCodeTool::kToolId);
        auto *tool = dynamic_cast<BarCodeTool *>(window->ewEdit->tool.get());
        if (!tool)
            return nullptr;
        tool->mousePress({10, 10});
        tool->mouseMove({40, 40});
        tool->mouseRelease({40, 40});
        auto *dialog = dynamic_cast<BarCodeWidget *>(window->currentModelessDialog());
        if (!dialog)
            return nullptr;
        if (!QTest::qWaitForWindowExposed(dialog, kWaitMs))
            return nullptr;
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog, kWaitMs))
            return nullptr;
        dialog->contentEdit->setFocus();
        return dialog;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

TEST_F(BarCodeToolXvfb, ContentAndEnterGiveTheBarCodeItsContent)
{
    BarCodeWidget *dialog = placeBarCode();
    ASSERT_NE(dialog, nullptr);
    BarCodeShape *code = dialog->shape();
    QTest::keyClicks(dialog->contentEdit, QStringLiteral("typed under X"));
    QTest::keyClick(dialog->contentEdit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(window->currentModelessDialog(), static_cast<QWidget *>(nullptr), kWaitMs);
    EXPECT_EQ(code->content, QByteArray("typed under X"));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Create Bar Code")});
}

TEST_F(BarCodeToolXvfb, LettersForEanShowTheErrorAndEscapeLeavesNothing)
{
    appGlobals.prefs->LastBarCode_CodeType = kEan;
    appGlobals.prefs->LastBarCode_Opt1 = 0;
    BarCodeWidget *dialog = placeBarCode();
    ASSERT_NE(dialog, nullptr);
    BarCodeShape *code = dialog->shape();
    const int shapes = appGlobals.document->shapeCount();
    QTest::keyClicks(dialog->contentEdit, QStringLiteral("LETTERS"));
    QTest::keyClick(dialog->contentEdit, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->errorText().isEmpty());
    EXPECT_TRUE(dialog->errorLabel->isVisible());
    EXPECT_TRUE(code->content.isEmpty());
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Create Bar Code")});
    EXPECT_EQ(window->currentModelessDialog(), dialog);

    QTest::keyClick(dialog->contentEdit, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(window->currentModelessDialog(), static_cast<QWidget *>(nullptr), kWaitMs);
    EXPECT_EQ(appGlobals.document->shapeCount(), shapes - 1);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_TRUE(appGlobals.undoStack.redoNames().isEmpty());
}

} // namespace

TEST(BarCodeToolXvfbRun, UnderXServer)
{
    if (inChild())
        return;
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("BarCodeToolXvfb.*"));
}
