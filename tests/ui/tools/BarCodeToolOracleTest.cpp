// A bar code placed with the tool and given its content in the dialog, judged by zbar: the
// default symbology (QR code) drawn by the shape renderer as it would be printed reads back as
// the typed content. Skipped where zbarimg is not installed (Debian zbar-tools).

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/image/ShapeBitmapRenderer.h"
#include "document/shapes/BarCodeShape.h"
#include "document/undo/UndoStack.h"
#include "fileio/GeneratedSvgReader.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/dialogs/BarCodeWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/BarCodeTool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Quiet zone round the symbol, in pixels of the rendering.
constexpr int kMarginPx = 80;

} // namespace

TEST(BarCodeToolOracle, TheDefaultBarCodeReadsBackAsTheTypedContent)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed (Debian zbar-tools)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GeneratedSvgReader reader;
    appGlobals.document->svgTextReader = &reader;
    appGlobals.prefs->setGridSnapEnabled(false);
    appGlobals.prefs->setObjSnapEnabled(false);
    ASSERT_EQ(appGlobals.prefs->LastBarCode_CodeType, 58); // a fresh record: QR code
    window.ewEdit->setTool(BarCodeTool::kToolId);
    auto *tool = dynamic_cast<BarCodeTool *>(window.ewEdit->tool.get());
    ASSERT_NE(tool, nullptr);

    tool->mousePress({0, 0});
    tool->mouseMove({30, 30});
    tool->mouseRelease({30, 30});
    auto *dialog = dynamic_cast<BarCodeWidget *>(window.currentModelessDialog());
    ASSERT_NE(dialog, nullptr);
    BarCodeShape *code = dialog->shape();
    ASSERT_NE(code, nullptr);
    const QString content = QStringLiteral("Kerfora bar code tool, 118");
    QTest::keyClicks(dialog->contentEdit, content);
    QTest::keyClick(dialog->contentEdit, Qt::Key_Return);
    ASSERT_EQ(window.currentModelessDialog(), nullptr);
    ASSERT_EQ(code->content, content.toUtf8());

    ShapeBitmapRenderer renderer;
    renderer.colour = Qt::black;
    const QImage symbol = renderer.render({code});
    ASSERT_FALSE(symbol.isNull());
    QImage printed(symbol.width() + 2 * kMarginPx, symbol.height() + 2 * kMarginPx, QImage::Format_RGB32);
    printed.fill(Qt::white);
    {
        QPainter painter(&printed);
        painter.drawImage(kMarginPx, kMarginPx, symbol);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("barcode.png"));
    ASSERT_TRUE(printed.save(file));
    const testsupport::ToolResult r = testsupport::runTool(
        QStringLiteral("zbarimg"), {QStringLiteral("--nodbus"), QStringLiteral("-q"), QStringLiteral("--raw"), file});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), content);

    appGlobals.document->svgTextReader = nullptr;
    appGlobals.undoStack.clear();
}
