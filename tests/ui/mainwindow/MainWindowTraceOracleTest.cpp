// Multi Trace judged by outside tools: each SVG written beside an image that loads is valid XML
// (xmllint), and rendered by rsvg-convert at the image's own resolution it has the image's
// size and differs from the image in at most 2 % of the pixels (ImageMagick), which a flipped
// or rescaled file does not. The project is left as it was.
#include "ui/mainwindow/MainWindow.h"

#include "ui/mainwindow/MainWindowTraceBed.h"

#include <iostream>

using namespace tracebed;

// Rendered SVG against its image: at most this share of the pixels may differ.
constexpr double kMaxPixelDifference = 0.02;

class MainWindowTraceOracleTest : public TraceBed
{
};

TEST_F(MainWindowTraceOracleTest, MultiTraceWritesAnSvgBesideEachImageThatLoads)
{
    // Filled, so that the rendered file can be held against the image pixel for pixel.
    CutSetting *layer = currentCutSetting(false);
    ASSERT_NE(layer, nullptr);
    layer->subLayers[0].type = CutType::Fill;
    const QString first = writeImage(frameImage(120, 80), QStringLiteral("first.png"));
    const QString broken = files.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(testsupport::writeBytes(broken, "\x89PNG but not really"));
    const QString third = writeImage(frameImage(90, 100), QStringLiteral("third.bmp"));
    BitmapShape *kept = addBitmap(squareImage(), QStringLiteral("kept.png"));
    window->setSelection({kept});
    appGlobals.undoStack.clear();
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    appGlobals.prefs->LastImportPath = QStringLiteral("/nowhere");

    boxes.fileAnswers = {{first, broken, third}};
    window->ui->actionMulti_Trace->setEnabled(true);
    window->ui->actionMulti_Trace->trigger();

    ASSERT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_EQ(boxes.fileRequests[0].caption, QStringLiteral("Import a file"));
    EXPECT_EQ(boxes.fileRequests[0].folder, QStringLiteral("/nowhere"));
    EXPECT_EQ(boxes.fileRequests[0].mode, int(MessageBoxes::OpenFiles));
    EXPECT_TRUE(boxes.fileRequests[0].filter.startsWith(QStringLiteral("Image files (*.")));
    EXPECT_EQ(appGlobals.prefs->LastImportPath, QFileInfo(first).absolutePath());
    EXPECT_EQ(svgFiles(files.path()), (QStringList{QStringLiteral("first.svg"), QStringLiteral("third.svg")}));
    for (const ScriptedMessageBoxes::Shown &s : boxes.shown)
        EXPECT_NE(s.title, QStringLiteral("Save failed"));

    // The project is as it was.
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{kept});

    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("compare")).isEmpty())
        GTEST_SKIP() << "xmllint, rsvg-convert or ImageMagick is missing (scripts/install-deps.sh)";
    for (const QString &image : {first, third}) {
        SCOPED_TRACE(image.toStdString());
        const QFileInfo info(image);
        const QString svg = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".svg");
        const testsupport::ToolResult lint = testsupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
        EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();

        const QImage source(image);
        const QString rendered = svg + QStringLiteral(".png");
        // At the image's own resolution the file's millimetres come out as the image's pixels.
        const QString dpi = QString::number(kFixtureDpi);
        const testsupport::ToolResult render = testsupport::runTool(
            QStringLiteral("rsvg-convert"), {QStringLiteral("-d"), dpi, QStringLiteral("-p"), dpi, QStringLiteral("-b"),
                                             QStringLiteral("white"), QStringLiteral("-o"), rendered, svg});
        ASSERT_EQ(render.exitCode, 0) << render.err.constData();
        ASSERT_EQ(QImage(rendered).size(), source.size());
        const QString reference = svg + QStringLiteral(".ref.png");
        ASSERT_TRUE(source.convertToFormat(QImage::Format_Grayscale8).save(reference));
        const testsupport::ToolResult bw = testsupport::runTool(
            QStringLiteral("convert"), {rendered, QStringLiteral("-alpha"), QStringLiteral("remove"), QStringLiteral("-colorspace"),
                                        QStringLiteral("Gray"), QStringLiteral("-threshold"), QStringLiteral("50%"), rendered});
        ASSERT_EQ(bw.exitCode, 0) << bw.err.constData();
        const testsupport::ToolResult diff = testsupport::runTool(
            QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), reference, rendered,
                                        QStringLiteral("null:")});
        ASSERT_NE(diff.exitCode, 2) << diff.err.constData();
        const double differing = diff.err.trimmed().split(' ').first().toDouble();
        std::cout << "pixels differing: " << differing << std::endl;
        EXPECT_LE(differing, kMaxPixelDifference * source.width() * source.height())
            << differing << " pixels differ";
    }
    layer->subLayers[0].type = CutType::Line;
}
