// Outside tools judge the thumbnail renderer's files: pngcheck the project thumbnail,
// ImageMagick's identify the indexed palette of a DSP preview.

#include "document/pathengine/ThumbnailRenderer.h"

#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/PathShape.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Exactly two colours, set pixel by pixel without blending, so the number of colours expected
// after quantizing is known.
QImage whiteWithRedLine(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (int x = 2; x < w - 2; ++x)
        image.setPixel(x, h / 2, qRgb(255, 0, 0));
    return image;
}

std::unique_ptr<PathShape> layerShape(CutSetting *layer)
{
    auto p = fixtures::rect(0, 0, 100, 50);
    p->cutSetting = layer;
    p->markContentChanged();
    return p;
}

TEST(ThumbnailRendererOracle, ProjectThumbnailPassesPngcheck)
{
    // Declared before the document so that it is destroyed after it: the document's shape points
    // to this layer.
    CutSetting red;
    red.paletteEntry->color = Qt::red;
    LaserDocument doc;
    doc.addShape(layerShape(&red).release(), false);
    doc.updateThumbnail();
    const QImage image = QImage::fromData(doc.thumbnail, "PNG");
    ASSERT_EQ(image.size(), QSize(256, 256));
    int reddish = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb p = image.pixel(x, y);
            // Red blended with white keeps its red channel at 255 while green rises, so green
            // below 100 means that the line covers more than about three fifths of the pixel.
            reddish += qRed(p) > 200 && qGreen(p) < 100;
        }
    EXPECT_GT(reddish, 500) << "the outline in its layer colour, antialiased";
    QTemporaryDir dir;
    const QString file = dir.filePath("thumb.png");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc.thumbnail);
    // Closed before the tool runs, so that buffered bytes are in the file when another process
    // opens it.
    f.close();
    const testsupport::ToolResult res = testsupport::runTool("pngcheck", {file});
    ASSERT_TRUE(res.started) << "pngcheck missing";
    EXPECT_EQ(res.exitCode, 0) << res.out.toStdString() << res.err.toStdString();
}

TEST(ThumbnailRendererOracle, IdentifyReadsTheIndexedPalette)
{
    ThumbnailRenderer r;
    r.image = whiteWithRedLine(208, 208);
    // Index 127 is kept for the background and not counted, which leaves red as the one colour
    // found. The palette is filled up to that index, giving 128 entries.
    ASSERT_EQ(quantizeThumbnail(r, 127), 1);
    QTemporaryDir dir;
    const QString file = dir.filePath("preview.png");
    ASSERT_TRUE(r.image.save(file, "PNG"));
    const testsupport::ToolResult res = testsupport::runTool("identify", {"-format", "%[type] %k %wx%h", file});
    ASSERT_TRUE(res.started) << "identify missing";
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    // Two distinct colours among the 128 palette entries, the picture's own size.
    EXPECT_EQ(res.out.trimmed().toStdString(), "Palette 2 208x208");
    // The count asked for above covers the colours in use, so the palette's full length has to be
    // read from the verbose listing.
    const testsupport::ToolResult verbose = testsupport::runTool("identify", {"-verbose", file});
    EXPECT_TRUE(verbose.out.contains("Colormap entries: 128")) << verbose.out.left(2000).toStdString();
}

} // namespace
