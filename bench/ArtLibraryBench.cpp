// The art library file: one rewrite of a 200 MB library after a delete, beside the floor of
// copying the same file, and loading the index of a library of 10,000 graphics. The art library
// dock: its graphics list built from a library of 1000 graphics.

#include "document/art/ArtFileReader.h"
#include "document/art/ArtFileWriter.h"
#include "support/ArtLibraryFixtures.h"
#include "ui/art/ArtBrowser.h"
#include "ui/art/ArtLibrary.h"
#include "ui/art/Ui_ArtBrowser.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int kBigGraphics = 200;
constexpr int kBigBlockBytes = 1 << 20; // each graphic's preview and data together: 200 MB
constexpr int kIndexGraphics = 10000;
constexpr int kListGraphics = 1000;

QByteArray noise(int bytes, quint32 seed)
{
    QByteArray out(bytes, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(out.data()), bytes / 4);
    return out;
}

// A library file of count graphics of blockBytes each, written by the library's own writer.
bool writeLibrary(const QString &path, int count, int blockBytes)
{
    if (!ArtFileWriter::writeEmpty(path, nullptr))
        return false;
    QList<ArtIndexEntry> entries;
    QList<ArtGraphic> pending;
    const QByteArray block = noise(blockBytes, 7);
    for (int k = 0; k < count; ++k) {
        const QString name = QStringLiteral("Graphic %1").arg(k, 5, 10, QLatin1Char('0'));
        ArtGraphic g{name, block.left(blockBytes / 4), block.mid(blockBytes / 4)};
        ArtIndexEntry e;
        e.name = name;
        e.width = e.height = 10.0f;
        entries.append(e);
        pending.append(g);
    }
    ArtFileReader reader;
    return ArtFileWriter::rewrite(path, entries, pending, reader, nullptr);
}

struct BigLibrary
{
    BigLibrary() { ok = dir.isValid() && writeLibrary(source(), kBigGraphics, kBigBlockBytes); }
    QString source() const { return dir.filePath("Big.kfart"); }
    QString work() const { return dir.filePath("Work.kfart"); }
    QTemporaryDir dir;
    bool ok = false;
};

BigLibrary &bigLibrary()
{
    static BigLibrary library;
    return library;
}

void BM_RewriteAfterDelete(benchmark::State &state)
{
    BigLibrary &big = bigLibrary();
    if (!big.ok) {
        state.SkipWithError("the 200 MB library could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(big.work());
        QFile::copy(big.source(), big.work());
        ArtLibrary library;
        library.load(big.work());
        library.removeEntry(kBigGraphics / 2);
        state.ResumeTiming();
        if (!library.rewrite())
            state.SkipWithError("the rewrite failed");
    }
    state.SetBytesProcessed(state.iterations() * qint64(kBigGraphics - 1) * kBigBlockBytes);
}
BENCHMARK(BM_RewriteAfterDelete)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same bytes copied by the file system's own copy.
void BM_CopyLibraryFile(benchmark::State &state)
{
    BigLibrary &big = bigLibrary();
    if (!big.ok) {
        state.SkipWithError("the 200 MB library could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(big.work());
        state.ResumeTiming();
        QFile::copy(big.source(), big.work());
    }
    state.SetBytesProcessed(state.iterations() * qint64(kBigGraphics) * kBigBlockBytes);
}
BENCHMARK(BM_CopyLibraryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadIndexOf10000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Index.kfart");
    if (!writeLibrary(path, kIndexGraphics, 64)) {
        state.SkipWithError("the library could not be written");
        return;
    }
    for (auto _ : state) {
        ArtLibrary library;
        benchmark::DoNotOptimize(library.load(path));
        if (library.entries().size() != kIndexGraphics)
            state.SkipWithError("not every graphic was listed");
    }
}
BENCHMARK(BM_LoadIndexOf10000)->Unit(benchmark::kMillisecond);

// A library of 1000 rectangle graphics of varied proportions, each with the preview the
// library renders for it, written to its file: the list reads every preview from there.
bool writeListLibrary(const QString &path)
{
    ArtLibrary library;
    if (!library.createEmpty(path))
        return false;
    for (int k = 0; k < kListGraphics; ++k) {
        const QString name = QStringLiteral("Graphic %1").arg(k, 4, 10, QLatin1Char('0'));
        if (!testsupport::addRectGraphic(library, name, float(5 + k % 37), float(3 + k % 23)))
            return false;
    }
    return library.rewrite();
}

// The shown dock's list filled anew with the selected library's 1000 graphics: each preview
// read and decoded into an icon, its tool tip, then the view's layout and paint of the result.
void BM_BuildListOf1000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("List.kfart");
    if (!dir.isValid() || !writeListLibrary(path) || !ArtLibrary::open(path)) {
        state.SkipWithError("the library of 1000 graphics could not be written");
        return;
    }
    {
        ArtBrowser browser;
        browser.resize(320, 640);
        browser.show();
        browser.addLibraryItem(ArtLibrary::find(path), true);
        QListWidget *list = browser.form()->lwContent;
        QCoreApplication::processEvents();
        for (auto _ : state) {
            browser.refreshGraphics();
            // The view lays its items out late, on a timer; done here so that it is counted.
            list->doItemsLayout();
            list->viewport()->repaint();
            QCoreApplication::processEvents();
            if (list->count() != kListGraphics)
                state.SkipWithError("not every graphic was listed");
        }
    }
    ArtLibrary::closeAll();
}
BENCHMARK(BM_BuildListOf1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
