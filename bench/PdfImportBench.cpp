// The PDF page import beside poppler's pdftocairo -svg converting the same file: a page of
// 100,000 stroked paths, a map page of about 500,000 operators, and a page drawing one form
// 10,000 times. The import runs from memory; the peer's figure is the whole conversion.
#include "document/CutLayerLists.h"
#include "document/shapes/GroupShape.h"
#include "fileio/AITranslator.h"
#include "fileio/PdfPageQuestion.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace {

// The entries go inside the dictionary's own brackets, so callers pass bare keys and values.
// /Length counts the data alone: the newline put before endstream is not part of it.
QByteArray streamObject(int number, const QByteArray &entries, const QByteArray &data)
{
    return QByteArray::number(number) + " 0 obj\n<<" + entries + " /Length " + QByteArray::number(data.size())
           + ">>\nstream\n" + data + "\nendstream\nendobj\n";
}

// Objects 1 to 4 are taken by the catalog, the page tree, the page and its content, so whatever
// comes in `more` must be whole objects numbered from 5; /Size 6 covers numbers 0 to 5.
// `resources` is a complete /Resources entry, key included, because it is pasted straight into the
// page dictionary.
QByteArray onePage(const QByteArray &content, const QByteArray &resources = {}, const QByteArray &more = {})
{
    return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
           "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
           "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1000 1000] /Contents 4 0 R "
           + resources + " >>\nendobj\n" + streamObject(4, {}, content) + more
           // No cross-reference table: the import scans, and poppler rebuilds one from the trailer.
           + "trailer\n<< /Root 1 0 R /Size 6 >>\nstartxref\n0\n%%EOF\n";
}

// Single-segment lines with both ends anywhere on the 1000 x 1000 page. The fixed seed repeats the
// same random sequence, so runs can be compared.
QByteArray manyPaths()
{
    QRandomGenerator rng(1);
    QByteArray c;
    for (int i = 0; i < 100000; ++i) {
        // Stroke colour is graphics state and holds until the next RG, so 100 colour operators
        // serve all 100,000 paths. Red goes in eighths, from 0 to 0.875.
        if (i % 1000 == 0)
            c += QByteArray::number(rng.bounded(8) / 8.0) + " 0 0 RG\n";
        c += QByteArray::number(rng.bounded(1000.0), 'f', 3) + " " + QByteArray::number(rng.bounded(1000.0), 'f', 3)
             + " m " + QByteArray::number(rng.bounded(1000.0), 'f', 3) + " "
             + QByteArray::number(rng.bounded(1000.0), 'f', 3) + " l S\n";
    }
    return onePage(c);
}

// Each pass writes 47 operators: q, cm, rg and m, then 40 segments, then h, f and Q. The count is
// tested only between passes, so the page ends on a whole shape: 10,639 passes make 500,033
// operators.
QByteArray mapPage()
{
    QRandomGenerator rng(2);
    QByteArray c;
    qint64 operators = 0;
    while (operators < 500000) {
        // The q here and the Q after the fill keep the shift and the colour to one shape. Without
        // them each cm would multiply onto the one before and the shapes would drift off the page.
        c += "q 1 0 0 1 " + QByteArray::number(rng.bounded(100)) + " " + QByteArray::number(rng.bounded(100))
             + " cm " + QByteArray::number(rng.bounded(1.0), 'f', 2) + " 0.5 0.2 rg\n";
        double x = rng.bounded(900.0), y = rng.bounded(900.0);
        c += QByteArray::number(x, 'f', 2) + " " + QByteArray::number(y, 'f', 2) + " m\n";
        operators += 4;
        for (int k = 0; k < 40; ++k) {
            // A random walk of at most 2 units each way per step. Every fourth step, ten of the
            // 40, is a curve ending at the same x, y a line would reach, so the outline stays
            // connected.
            x += rng.bounded(4.0) - 2.0;
            y += rng.bounded(4.0) - 2.0;
            if (k % 4 == 0)
                c += QByteArray::number(x + 1, 'f', 2) + " " + QByteArray::number(y + 1, 'f', 2) + " "
                     + QByteArray::number(x + 2, 'f', 2) + " " + QByteArray::number(y, 'f', 2) + " "
                     + QByteArray::number(x, 'f', 2) + " " + QByteArray::number(y, 'f', 2) + " c\n";
            else
                c += QByteArray::number(x, 'f', 2) + " " + QByteArray::number(y, 'f', 2) + " l\n";
            ++operators;
        }
        c += "h f Q\n";
        operators += 3;
    }
    return onePage(c);
}

// Lays the form out on a 100 by 100 grid, 10 units apart: i = 1234 gives column 34 and row 12, so
// a shift of 340, 120. Each Do paints a filled square and a stroked curve, 20,000 painted paths in
// all.
QByteArray formPage()
{
    QByteArray c;
    for (int i = 0; i < 10000; ++i)
        c += "q 1 0 0 1 " + QByteArray::number(i % 100 * 10) + " " + QByteArray::number(i / 100 * 10)
             + " cm /Fm0 Do Q\n";
    const QByteArray form = "0 0 1 rg 0 0 m 8 0 l 8 8 l 0 8 l h f 1 0 0 RG 0 0 m 4 6 8 6 8 0 c S\n";
    // The form has to be object 5, the number /Fm0 refers to.
    return onePage(c, "/Resources << /XObject << /Fm0 5 0 R >> >>",
                   streamObject(5, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", form));
}

// Owns the scratch folder, which QTemporaryDir deletes on destruction, so the object must outlive
// every benchmark that uses the paths. The SVG files of the peer land in the same folder.
struct Files
{
    Files()
    {
        buildDefaultCutLayers();
        paths = write("paths.pdf", manyPaths());
        map = write("map.pdf", mapPage());
        forms = write("forms.pdf", formPage());
    }
    // Returns the path even when the file could not be opened; importFile finds that out when it
    // opens the file itself.
    QString write(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
    QString paths, map, forms;
};

// Built on the first call. The benchmarks call it while passing their arguments, before any timing
// loop starts, so writing the pages is not measured.
Files &files()
{
    static Files f;
    return f;
}

// The file is read once before the loop, so disk time stays out. Each iteration has a fresh
// translator, and freeing it and the shapes counts as part of the import. A null result reports 0
// shapes.
void importFile(benchmark::State &state, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("fixture not written");
        return;
    }
    const QByteArray bytes = f.readAll();
    int shapes = 0;
    for (auto _ : state) {
        AITranslator t;
        std::unique_ptr<GroupShape> g(t.importData(bytes.constData(), bytes.size()));
        shapes = g ? g->countShapes() : 0;
        benchmark::DoNotOptimize(g.get());
    }
    state.counters["shapes"] = shapes;
}

// Times from process start to exit, so loading the program, reading the PDF and writing the SVG
// all count. A program that cannot start makes waitForFinished return false, and the benchmark is
// skipped like one that exits with an error or runs past ten minutes.
void pdftocairo(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess p;
        p.start(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), path, path + QStringLiteral(".svg")});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("pdftocairo failed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_PdfImportManyPaths(benchmark::State &state) { importFile(state, files().paths); }
void BM_PdftocairoManyPaths(benchmark::State &state) { pdftocairo(state, files().paths); }
void BM_PdfImportMapPage(benchmark::State &state) { importFile(state, files().map); }
void BM_PdftocairoMapPage(benchmark::State &state) { pdftocairo(state, files().map); }
void BM_PdfImportFormTenThousand(benchmark::State &state) { importFile(state, files().forms); }
void BM_PdftocairoFormTenThousand(benchmark::State &state) { pdftocairo(state, files().forms); }

} // namespace

BENCHMARK(BM_PdfImportManyPaths)->Unit(benchmark::kMillisecond);
// Manual time is needed because the work happens in a child process, which this process's CPU
// clock does not see.
BENCHMARK(BM_PdftocairoManyPaths)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfImportMapPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdftocairoMapPage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfImportFormTenThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdftocairoFormTenThousand)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
