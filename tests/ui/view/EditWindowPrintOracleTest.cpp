// Printing the design to PDF, judged by poppler and qpdf: the page size, true size and
// shrink-to-fit measured in rastered pixels, black-only and colour output, the mirror, hidden
// shapes, the "Selection" range, and the view's state after a print or a failed one.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "core/LogHandler.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using testsupport::EditWindowBed;

namespace {

// The printer and pdftoppm both work at this resolution, so a length in millimetres turns straight
// into a pixel count: 600 / 25.4 is about 23.62 pixels per mm, and 100 mm come out as about 2362
// pixels.
constexpr int kDpi = 600;
constexpr double kDotsPerMm = kDpi / 25.4;
// A4 portrait at 600 dpi as pdftoppm rasters it: Qt writes the page as 595 x 842 points.
constexpr int kPageWidthPx = 4959;
// The pixel counts follow from the point size, rounded up: 595 / 72 * 600 = 4958.3 gives 4959, and
// 842 / 72 * 600 = 7016.7 gives 7017.
constexpr int kPageHeightPx = 7017;
// Rounding of the page size to whole pixels and the one-pixel pen together.
constexpr int kExtentTolPx = 2;
// In MiB. One page of 4959 x 7017 pixels at four bytes each takes about 133.
constexpr int kPageReadLimitMb = 512;

// Sets the cut type on the first sub-layer only. The caller keeps ownership; shapes get the raw
// pointer, so the layer has to live longer than the document that holds them.
std::unique_ptr<CutSetting> makeLayer(QColor colour, int32_t type, int index, int priority)
{
    auto layer = std::make_unique<CutSetting>();
    layer->paletteEntry->color = colour;
    layer->paletteEntry->index = index;
    layer->subLayers[0].type = type;
    layer->priority = priority;
    return layer;
}

struct Layers
{
    // The three colours are chosen to be told apart in the raster: isRed and isGreen accept the
    // two fills and reject each other's, and neither accepts the blue line.
    std::unique_ptr<CutSetting> line = makeLayer(QColor(0, 0, 255), CutType::Line, 1, 1);
    std::unique_ptr<CutSetting> fill = makeLayer(QColor(255, 0, 0), CutType::Fill, 2, 2);
    std::unique_ptr<CutSetting> green = makeLayer(QColor(0, 160, 0), CutType::Fill, 3, 3);
};

bool haveTools()
{
    for (const char *tool : {"pdfinfo", "pdftoppm", "qpdf"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

// Exit code of the tool, its standard output in `out`.
int runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    // False both when the program could not be started and when it ran longer than 60 seconds.
    // Either way the result is -1 and `out` stays as it was.
    if (!p.waitForFinished(60000))
        return -1;
    // Standard error is appended, because the tools' complaints go there and the callers put this
    // text in their failure messages.
    if (out)
        *out = p.readAllStandardOutput() + p.readAllStandardError();
    // A crashed process has no meaningful exit code, so it is reported as -1 too and cannot pass
    // for a success.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Pixel box with inclusive edges; -1 means that nothing was found. Check any() before measuring:
// an empty box still reports a width and height of 1, since -1 - (-1) + 1 = 1.
struct Extent
{
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    bool any() const { return left >= 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// The box around the pixels `ink` accepts.
template <typename Ink>
Extent extentOf(const QImage &image, Ink ink)
{
    Extent e;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb needs a 32-bit format, which printAndRaster provides by converting
        // to RGB32.
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!ink(row[x]))
                continue;
            // The first accepted pixel sets all four edges. Taking the minimum against the initial
            // -1 would leave left and top at -1 for good.
            if (!e.any()) {
                e = {x, y, x, y};
                continue;
            }
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    }
    return e;
}

bool notWhite(QRgb c)
{
    // The margin of five levels ignores the faintest anti-aliasing, which would otherwise push an
    // extent outwards.
    return qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250;
}

bool isGrey(QRgb c)
{
    // Exact equality: black, white and every grey between them pass, so one tinted pixel is enough
    // to show that colour got through.
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Nearly pure red: the fill layer, away from anti-aliased edges.
bool isRed(QRgb c)
{
    return qRed(c) > 240 && qGreen(c) < 20 && qBlue(c) < 20;
}

bool isGreen(QRgb c)
{
    // A band around the 160 of the green layer. Edge pixels blended with white gain red and blue
    // and drop out.
    return qRed(c) < 20 && qGreen(c) > 140 && qGreen(c) < 180 && qBlue(c) < 20;
}

// The layers outlive the bed's document, whose shapes point at them.
struct LayerHolder
{
    Layers layers;
};

// The base order matters: LayerHolder is built first and destroyed last, so the layer pointers in
// the shapes stay valid while the document is torn down.
class PrintBed : public LayerHolder, public EditWindowBed
{
public:
    // Hands the path over to the document and returns a plain pointer, which a test can use to
    // select the shape.
    Shape *add(std::unique_ptr<PathShape> path, CutSetting *layer)
    {
        path->cutSetting = layer;
        Shape *s = path.release();
        document.addShape(s, false);
        return s;
    }

    // An A4 portrait PDF printer at 600 dpi without margins, writing `name` in the scratch folder.
    std::unique_ptr<QPrinter> pdfPrinter(const QString &name)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(kDpi);
        printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        printer->setOutputFileName(dir.filePath(name));
        return printer;
    }

    // Prints to `name`.pdf, checks its structure with qpdf and rasters it at 600 dpi.
    QImage printAndRaster(const QString &name, bool keepColours, bool selection = false)
    {
        auto printer = pdfPrinter(name + QStringLiteral(".pdf"));
        if (selection)
            printer->setPrintRange(QPrinter::Selection);
        view->printDesign(*printer, keepColours);
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        QByteArray out;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // If a tool fails, the image comes back null, extentOf finds nothing in it, and the
        // caller's any() check stops the test.
        EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &out), 0) << out.toStdString();
        const QString base = dir.filePath(name);
        // With -singlefile pdftoppm writes just one page and adds no page number to the name, so
        // the result is exactly base.png, the name loaded below.
        EXPECT_EQ(runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                                        QStringLiteral("-singlefile"), pdf, base},
                          &out),
                  0)
            << out.toStdString();
        // An A4 page at 600 dpi is larger than Qt's default reading limit.
        QImageReader::setAllocationLimit(kPageReadLimitMb);
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // Each bed has its own folder, removed with it, so tests that loop over beds can reuse the
    // same file name.
    QTemporaryDir dir;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would run on.
#define REQUIRE_PDF_TOOLS()                                                                              \
    if (!haveTools())                                                                                    \
    GTEST_SKIP() << "pdfinfo, pdftoppm or qpdf not installed (poppler-utils, qpdf)"

} // namespace

TEST(EditWindowPrint, PrintsASmallDesignAtTrueSizeOnTheA4Page)
{
    REQUIRE_PDF_TOOLS();
    PrintBed bed;
    bed.add(fixtures::rect(20.0f, 30.0f, 100.0f, 50.0f), bed.layers.line.get());
    // The flag is global, so it is put back right after the print, before any ASSERT can leave the
    // test early.
    const bool wasLogging = fileLoggingOn.load();
    fileLoggingOn = true;
    testsupport::LogCapture log;
    const QImage page = bed.printAndRaster(QStringLiteral("true-size"), false);
    fileLoggingOn = wasLogging;
    // "Page DPmm: D DPI: D*25.4"
    bool logged = false;
    // Other messages may be captured as well. Only a line of five words with the three fixed ones
    // in place is parsed, and `logged` makes the test fail if none matched, as the checks inside
    // the loop would then never run.
    for (const QString &m : log.messages()) {
        const QStringList words = m.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 5 || words[0] != QStringLiteral("Page") || words[1] != QStringLiteral("DPmm:")
            || words[3] != QStringLiteral("DPI:"))
            continue;
        logged = true;
        EXPECT_NEAR(words[2].toDouble(), kDotsPerMm, 0.01);
        EXPECT_NEAR(words[4].toDouble(), kDpi, 0.5);
    }
    EXPECT_TRUE(logged) << log.messages().join(QLatin1Char('\n')).toStdString();

    QByteArray info;
    ASSERT_EQ(runTool(QStringLiteral("pdfinfo"), {bed.dir.filePath(QStringLiteral("true-size.pdf"))}, &info), 0);
    QString size;
    QString pages;
    for (const QString &line : QString::fromUtf8(info).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Page size:")))
            size = line.mid(10).simplified();
        else if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).simplified();
    }
    EXPECT_EQ(size, QStringLiteral("595 x 842 pts (A4)"));
    EXPECT_EQ(pages, QStringLiteral("1"));

    // Asserted first, because the centre checks below measure against these constants.
    ASSERT_EQ(page.width(), kPageWidthPx);
    ASSERT_EQ(page.height(), kPageHeightPx);
    const Extent e = extentOf(page, notWhite);
    ASSERT_TRUE(e.any());
    // Expected about 2362 x 1181 pixels. The design stands off-centre in the document, yet its box
    // must land in the middle of the page.
    EXPECT_NEAR(e.width(), 100.0 * kDotsPerMm, kExtentTolPx);
    EXPECT_NEAR(e.height(), 50.0 * kDotsPerMm, kExtentTolPx);
    EXPECT_NEAR(e.centreX(), kPageWidthPx / 2.0, kExtentTolPx);
    EXPECT_NEAR(e.centreY(), kPageHeightPx / 2.0, kExtentTolPx);
}

TEST(EditWindowPrint, ShrinksAWideDesignToThePageWidthAndCentresIt)
{
    REQUIRE_PDF_TOOLS();
    PrintBed bed;
    // Filled, so the shrunk outline's edge pixels are not lost at the page border.
    bed.add(fixtures::rect(0.0f, 0.0f, 400.0f, 100.0f), bed.layers.fill.get());
    const QImage page = bed.printAndRaster(QStringLiteral("wide"), true);
    // Pixels per design millimetre once 400 mm are squeezed into 210 mm: about 12.4, so the 100 mm
    // height becomes about 1240 pixels.
    const double scale = (210.0 * kDotsPerMm) / 400.0;
    const Extent e = extentOf(page, notWhite);
    ASSERT_TRUE(e.any());
    // The page Qt writes is a pixel or two narrower than 210 mm and clips the rest.
    EXPECT_NEAR(e.width(), std::min(400.0 * scale, double(page.width())), kExtentTolPx);
    EXPECT_NEAR(e.height(), 100.0 * scale, kExtentTolPx);
    EXPECT_NEAR(e.centreX(), kPageWidthPx / 2.0, kExtentTolPx);
    EXPECT_NEAR(e.centreY(), kPageHeightPx / 2.0, kExtentTolPx);
}

TEST(EditWindowPrint, BlackOnlyHoldsNoColourAndColourKeepsLayersAndTheMirror)
{
    REQUIRE_PDF_TOOLS();
    // A red filled square on the left, a green one on the right, a blue outline around both.
    struct Row
    {
        const char *what;
        bool keepColours;
        bool mirrorX;
    };
    const Row rows[] = {
        {"black only", false, false},
        {"colours", true, false},
        {"colours, mirrored in x", true, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        PrintBed bed;
        bed.prefs.ViewMirrorX = r.mirrorX;
        bed.add(fixtures::rect(0.0f, 0.0f, 20.0f, 20.0f), bed.layers.fill.get());
        bed.add(fixtures::rect(60.0f, 0.0f, 20.0f, 20.0f), bed.layers.green.get());
        bed.add(fixtures::rect(-5.0f, -5.0f, 90.0f, 30.0f), bed.layers.line.get());
        const QImage page = bed.printAndRaster(QStringLiteral("colours"), r.keepColours);
        const Extent ink = extentOf(page, notWhite);
        ASSERT_TRUE(ink.any());
        EXPECT_NEAR(ink.width(), 90.0 * kDotsPerMm, kExtentTolPx);
        // Every pixel that is not exactly grey counts, so in the black-only row even a tinted edge
        // pixel fails the test.
        const Extent colour = extentOf(page, [](QRgb c) { return !isGrey(c); });
        if (!r.keepColours) {
            EXPECT_FALSE(colour.any()) << "a coloured pixel at " << colour.left << ", " << colour.top;
            continue;
        }
        const Extent red = extentOf(page, isRed);
        const Extent green = extentOf(page, isGreen);
        // Relative and not absolute, because a hairline is mostly blended with white: a
        // half-covered pixel of about (127, 127, 255) must still count as blue.
        const Extent blue = extentOf(page, [](QRgb c) { return qBlue(c) > qRed(c) + 100 && qBlue(c) > qGreen(c) + 100; });
        ASSERT_TRUE(red.any() && green.any() && blue.any());
        EXPECT_NEAR(red.width(), 20.0 * kDotsPerMm, kExtentTolPx);
        // Red stands left of green in the design, and the mirror swaps them, so the comparison has
        // to flip with mirrorX.
        EXPECT_EQ(red.centreX() < green.centreX(), !r.mirrorX);
        // The outline is a hairline: a pixel or two wide, all the way round.
        EXPECT_NEAR(blue.width(), 90.0 * kDotsPerMm, kExtentTolPx);
    }
}

TEST(EditWindowPrint, HiddenShapesDoNotWidenTheBoundsWhereverTheyStand)
{
    REQUIRE_PDF_TOOLS();
    // Bounds may start from the first shape or grow with a later one, so the hidden shape is tried
    // at both ends of the list.
    for (const bool hiddenFirst : {true, false}) {
        SCOPED_TRACE(hiddenFirst ? "hidden shape first" : "hidden shape last");
        // Declared before the bed so that it is destroyed after it: the hidden shape points at
        // this layer.
        auto hiddenLayer = makeLayer(QColor(0, 0, 0), CutType::Line, 4, 4);
        hiddenLayer->hide = true;
        PrintBed bed;
        if (hiddenFirst)
            bed.add(fixtures::rect(1000.0f, 1000.0f, 10.0f, 10.0f), hiddenLayer.get());
        // Counting the hidden shape would make the design 990 mm wide in the first case and 1120
        // mm in the second, far beyond the page, and this rectangle would shrink.
        bed.add(fixtures::rect(20.0f, 30.0f, 100.0f, 50.0f), bed.layers.line.get());
        if (!hiddenFirst)
            bed.add(fixtures::rect(-1000.0f, -1000.0f, 10.0f, 10.0f), hiddenLayer.get());
        const QImage page = bed.printAndRaster(QStringLiteral("hidden"), false);
        const Extent e = extentOf(page, notWhite);
        ASSERT_TRUE(e.any());
        EXPECT_NEAR(e.width(), 100.0 * kDotsPerMm, kExtentTolPx);
        EXPECT_NEAR(e.height(), 50.0 * kDotsPerMm, kExtentTolPx);
        EXPECT_NEAR(e.centreX(), kPageWidthPx / 2.0, kExtentTolPx);
        EXPECT_NEAR(e.centreY(), kPageHeightPx / 2.0, kExtentTolPx);
    }
}

TEST(EditWindowPrint, TheSelectionRangePrintsOnlyTheSelectedShapes)
{
    REQUIRE_PDF_TOOLS();
    PrintBed bed;
    bed.add(fixtures::rect(0.0f, 0.0f, 20.0f, 20.0f), bed.layers.fill.get());
    Shape *picked = bed.add(fixtures::rect(300.0f, 0.0f, 40.0f, 20.0f), bed.layers.green.get());
    // The selection stays in place for both prints, so only the printer's range decides what
    // appears.
    bed.selection.add(picked);

    // Only the picked shape, at true size and centred on its own: the other one would have
    // shrunk the 340 mm wide whole.
    const QImage selected = bed.printAndRaster(QStringLiteral("selection"), true, true);
    EXPECT_FALSE(extentOf(selected, isRed).any());
    const Extent green = extentOf(selected, isGreen);
    ASSERT_TRUE(green.any());
    EXPECT_NEAR(green.width(), 40.0 * kDotsPerMm, kExtentTolPx);
    EXPECT_NEAR(green.centreX(), kPageWidthPx / 2.0, kExtentTolPx);

    // "All" with the same selection prints both, shrunk to the page.
    const QImage all = bed.printAndRaster(QStringLiteral("all"), true, false);
    EXPECT_TRUE(extentOf(all, isRed).any());
    EXPECT_NEAR(extentOf(all, notWhite).width(), kPageWidthPx, kExtentTolPx);
}

TEST(EditWindowPrint, TheViewIsAsBeforeAfterAPrintAndAfterAPrinterThatCannotStart)
{
    // No PDF tools are needed here: the test looks only at whether the file exists and at the
    // state of the view.
    PrintBed bed;
    bed.add(fixtures::rect(0.0f, 0.0f, 400.0f, 100.0f), bed.layers.line.get());
    bed.view->zoom = 2.5f;
    bed.view->viewCenter = Point2(33.0f, -7.0f);
    // The values are unusual on purpose, so a view reset to its defaults would not match. The
    // reference copies are taken after this call.
    bed.view->updateTransform();
    const float zoom = bed.view->zoom;
    const Point2 centre = bed.view->viewCenter;
    // A global and not a member of the view, so a print that changed it would affect drawing
    // elsewhere.
    const float pixelSize = viewPixelSize;
    const QTransform transform = bed.view->viewTransform;

    struct Row
    {
        const char *what;
        QString file;
        bool written;
    };
    // Both rows use the same view, so the failed print also runs after a successful one. The
    // missing folder is what keeps the second printer from starting.
    const Row rows[] = {
        {"printed", bed.dir.filePath(QStringLiteral("ok.pdf")), true},
        {"the printer cannot start", bed.dir.filePath(QStringLiteral("no/such/folder/x.pdf")), false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        auto printer = bed.pdfPrinter(QStringLiteral("unused.pdf"));
        printer->setOutputFileName(r.file);
        bed.view->printDesign(*printer, true);
        EXPECT_EQ(QFile::exists(r.file), r.written);
        EXPECT_EQ(bed.view->zoom, zoom);
        EXPECT_EQ(bed.view->viewCenter, centre);
        // Compared without tolerance: the state has to be identical, not merely close.
        EXPECT_EQ(viewPixelSize, pixelSize);
        EXPECT_EQ(bed.view->viewTransform, transform);
        EXPECT_FALSE(bed.view->printing);
    }
}

namespace {

// A view whose print dialog is scripted: it records the printer's offer and answers as told.
class ScriptedDialogView : public EditWindow
{
public:
    bool runPrintDialog(QPrinter &printer) override
    {
        // Counted before the answer is given, so cancelled dialogs are included.
        ++dialogs;
        if (accept) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(outputFile);
        }
        return accept;
    }
    int dialogs = 0;
    bool accept = false;
    QString outputFile;
};

} // namespace

TEST(EditWindowPrint, EmptyDocumentsAndCancelledDialogsPrintNothing)
{
    PrintBed bed;
    auto view = std::make_unique<ScriptedDialogView>();
    // Ownership moves to the bed below; this pointer keeps the scripted members reachable and is
    // valid as long as bed.view holds the view.
    ScriptedDialogView *scripted = view.get();
    view->resize(800, 600);
    // This view replaces the one the bed came with, so it has to be given the size, host and
    // transform itself.
    view->setHost(&bed.host);
    bed.view = std::move(view);
    bed.view->updateTransform();
    const QString file = bed.dir.filePath(QStringLiteral("dialog.pdf"));
    scripted->outputFile = file;

    // Set to accept, so that a dialog opened by mistake would show up both in the count and as a
    // file.
    scripted->accept = true;
    bed.view->printDesign(false);
    EXPECT_EQ(scripted->dialogs, 0) << "an empty document asks nothing";
    EXPECT_FALSE(QFile::exists(file));

    bed.add(fixtures::rect(0.0f, 0.0f, 10.0f, 10.0f), bed.layers.line.get());
    const QTransform before = bed.view->viewTransform;
    scripted->accept = false;
    bed.view->printDesign(true);
    EXPECT_EQ(scripted->dialogs, 1);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(bed.view->viewTransform, before);

    scripted->accept = true;
    bed.view->printDesign(true);
    // The counter is never reset: one cancelled dialog and one accepted.
    EXPECT_EQ(scripted->dialogs, 2);
    EXPECT_TRUE(QFile::exists(file));
}
