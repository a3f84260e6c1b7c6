// File > Print and Print (Keep Colors) on the offscreen window, the print dialog answered with a
// PDF printer and the page rastered by poppler's pdftoppm: the first prints the coloured layer
// in black, the second in its colour, and an empty design asks for no printer at all. Skipped
// where pdftoppm is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/RectShape.h"
#include "support/ModalWatch.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using testsupport::runTool;

namespace {

// Coarse enough to be quick; a 1 mm stroke still covers pixels.
constexpr int kRasterDpi = 50;
// A channel spread beyond this is a colour, not a grey.
constexpr int kChromaSpread = 60;
// The layer used: one of the palette's coloured ones.
constexpr int kColouredLayer = 2;

bool chromatic(QColor c)
{
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > kChromaSpread;
}

struct Inks
{
    int coloured = 0;
    int dark = 0;
};

Inks inksOf(const QImage &page)
{
    Inks inks;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (chromatic(c))
                ++inks.coloured;
            else if (c.lightness() < 128)
                ++inks.dark;
        }
    }
    return inks;
}

class MainWindowPrintOracleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            GTEST_SKIP() << "pdftoppm is not installed (poppler-utils)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        if (!window)
            return;
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
        appGlobals.document->modified = false;
        window.reset();
    }

    // Triggers action with the print dialog answered by a PDF printer writing `path`; whether a
    // dialog opened.
    bool printThrough(QAction *action, const QString &path)
    {
        bool asked = false;
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            asked = true;
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print your design"));
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            // done, not accept: the dialog would put its own printer choice back.
            dialog->done(QDialog::Accepted);
        });
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
        return asked;
    }

    // The first page of the PDF as poppler rasters it.
    QImage raster(const QString &pdf)
    {
        const QString base = pdf.chopped(4);
        const testsupport::ToolResult r = runTool(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(kRasterDpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             pdf, base});
        EXPECT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
        return QImage(base + QStringLiteral(".png"));
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowPrintOracleTest, PrintIsBlackOnlyAndPrintColorKeepsTheLayerColour)
{
    CutSetting *layer = cutSettingAt(kColouredLayer, false);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->paletteEntry, nullptr);
    ASSERT_TRUE(chromatic(layer->paletteEntry->color));
    auto *rect = new RectShape;
    rect->halfWidth = 40.0f;
    rect->halfHeight = 25.0f;
    rect->cutSetting = layer;
    rect->setTransform(Matrix2x3::fromTranslation({60.0f, 40.0f}));
    appGlobals.document->addShape(rect, true);

    struct Case
    {
        QAction *Ui_MainWindow::*action;
        bool colour;
    };
    const Case cases[] = {{&Ui_MainWindow::actionPrint, false}, {&Ui_MainWindow::actionPrint_Color, true}};
    for (const Case &c : cases) {
        QAction *action = window->ui->*c.action;
        SCOPED_TRACE(action->objectName().toStdString());
        const QString pdf = dir.filePath(action->objectName() + QStringLiteral(".pdf"));
        ASSERT_TRUE(printThrough(action, pdf));
        const QImage page = raster(pdf);
        ASSERT_FALSE(page.isNull());
        const Inks inks = inksOf(page);
        if (c.colour) {
            EXPECT_GT(inks.coloured, 0);
        } else {
            EXPECT_EQ(inks.coloured, 0);
            EXPECT_GT(inks.dark, 0);
        }
    }
}

TEST_F(MainWindowPrintOracleTest, AnEmptyDesignAsksForNoPrinter)
{
    for (QAction *action : {window->ui->actionPrint, window->ui->actionPrint_Color}) {
        SCOPED_TRACE(action->objectName().toStdString());
        const QString pdf = dir.filePath(action->objectName() + QStringLiteral(".pdf"));
        EXPECT_FALSE(printThrough(action, pdf));
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

} // namespace
