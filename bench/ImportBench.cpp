// Importing a 100 MB SVG: the window's whole import of one file (read into one buffer, then
// the translator) beside the translator alone on the same bytes already in memory, the read by
// itself, and the translator on a memory mapping of the file. Bytes per second are the file's.
#include "core/AppGlobals.h"
#include "document/shapes/Shape.h"
#include "fileio/SVGTranslator.h"
#include "ui/mainwindow/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr qint64 kFileBytes = 100 * 1000 * 1000;

// A scratch settings folder and the file, made once for the whole run: paths of 200 segments
// each, so that the translator's work is geometry, not only markup.
struct Fixture
{
    QTemporaryDir dir;
    QString path;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
        path = dir.filePath("big.svg");
        QByteArray path200 = "<path fill='none' stroke='black' d='M0 0";
        for (int i = 1; i <= 200; ++i)
            path200 += " L" + QByteArray::number(i % 97) + "." + QByteArray::number(i % 10) + " " +
                       QByteArray::number((i * 7) % 89);
        path200 += "'/>\n";
        QByteArray bytes = "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' "
                           "viewBox='0 0 100 100'>\n";
        const QByteArray end = "</svg>\n";
        bytes.reserve(kFileBytes);
        while (bytes.size() + path200.size() + end.size() <= kFileBytes)
            bytes += path200;
        bytes += QByteArray(kFileBytes - bytes.size() - end.size(), ' ');
        bytes += end;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes(f.size(), Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 n = f.read(bytes.data() + got, qMin(bytes.size() - got, MainWindow::kImportReadChunk));
        if (n <= 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

void BM_ImportShapeFile(benchmark::State &state)
{
    Fixture &f = fixture();
    MainWindow window;
    for (auto _ : state) {
        std::unique_ptr<Shape> shape(window.importShapeFile(f.path, QPointF(), false));
        if (!shape)
            state.SkipWithError("nothing imported");
        benchmark::DoNotOptimize(shape.get());
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_TranslatorAlone(benchmark::State &state)
{
    const QByteArray bytes = readFile(fixture().path);
    for (auto _ : state) {
        SVGTranslator translator;
        std::unique_ptr<Shape> shape(translator.importData(bytes.constData(), bytes.size()));
        benchmark::DoNotOptimize(shape.get());
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_ReadIntoBuffer(benchmark::State &state)
{
    const QString path = fixture().path;
    for (auto _ : state) {
        QByteArray bytes = readFile(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_TranslatorOnMapping(benchmark::State &state)
{
    QFile file(fixture().path);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot open");
        return;
    }
    for (auto _ : state) {
        uchar *mapped = file.map(0, file.size());
        SVGTranslator translator;
        std::unique_ptr<Shape> shape(translator.importData(reinterpret_cast<const char *>(mapped), file.size()));
        benchmark::DoNotOptimize(shape.get());
        file.unmap(mapped);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

} // namespace

BENCHMARK(BM_ImportShapeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TranslatorAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TranslatorOnMapping)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadIntoBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);
