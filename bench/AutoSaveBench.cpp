// One auto-save runs on the GUI thread, so the program stalls for as long as it takes; users
// notice stalls above about 200 ms. Each case times the window's whole auto-save (the copy
// written whole and renamed, the restore file, the message) beside the bare project writer
// saving the same document to a file in the same folder: the floor the auto-save adds to.
// Documents: 20 embedded 10-megapixel images, and 10^5 traced outlines of 50 vertices.
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/ProjectFile.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kImageCount = 20;
constexpr int kImageWidth = 3872; // 3872 x 2592: a 10-megapixel camera frame
constexpr int kImageHeight = 2592;
constexpr int kPathCount = 100000;
constexpr int kVerticesPerPath = 50;

// Settings and configuration in a scratch folder for the whole run.
struct ScratchFolders
{
    QTemporaryDir dir;
    ScratchFolders()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("HOME", dir.path().toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
    }
};

ScratchFolders &scratch()
{
    static ScratchFolders folders;
    return folders;
}

class BenchWindow : public MainWindow
{
public:
    using MainWindow::autoSave;
};

// A photo-like picture: smooth shading with sensor noise, different for each seed, so that
// neither the image cache nor the PNG coder finds two alike or an easy run.
QImage photo(int seed)
{
    QImage img(kImageWidth, kImageHeight, QImage::Format_Grayscale8);
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < img.height(); ++y) {
        uchar *line = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const int shade = (x * 255 / kImageWidth + y * 255 / kImageHeight + seed * 13) / 2;
            line[x] = uchar(std::clamp(shade + int(rng.bounded(16)) - 8, 0, 255));
        }
    }
    img.setDotsPerMeterX(11811); // 300 dpi
    img.setDotsPerMeterY(11811);
    return img;
}

void fillImages(LaserDocument &doc)
{
    for (int i = 0; i < kImageCount; ++i) {
        auto *bitmap = new BitmapShape;
        bitmap->cutSetting = cutSettingAt(i % kColourLayerCount, true);
        bitmap->setUncached(false, true);
        bitmap->setImage(photo(i), false, false, false, &doc.imageCache);
        bitmap->setTransform(Matrix2x3::fromTranslation({float(i % 5) * 340.0f, float(i / 5) * 230.0f}));
        doc.addShape(bitmap, true);
    }
}

// Closed wobbly outlines on a grid, spread over the colour layers; no two alike.
void fillPaths(LaserDocument &doc)
{
    const int columns = int(std::ceil(std::sqrt(double(kPathCount))));
    for (int i = 0; i < kPathCount; ++i) {
        auto *path = new PathShape;
        path->cutSetting = cutSettingAt(i % kColourLayerCount, false);
        const float cx = float(i % columns) * 12.0f;
        const float cy = float(i / columns) * 12.0f;
        Point2 previous;
        Point2 first;
        for (int v = 0; v <= kVerticesPerPath; ++v) {
            const double a = 2.0 * M_PI * double(v % kVerticesPerPath) / kVerticesPerPath;
            const double r = 5.0 + std::sin(a * 7.0 + i) * 0.7;
            const Point2 p{cx + float(r * std::cos(a)), cy + float(r * std::sin(a))};
            if (v == 0)
                first = p;
            else
                path->addLine(previous, v == kVerticesPerPath ? first : p);
            previous = p;
        }
        doc.addShape(path, true);
    }
}

using Filler = void (*)(LaserDocument &);

// The window's document filled once per case, as a project read from a file in its own folder.
struct Bed
{
    QTemporaryDir projects;
    std::unique_ptr<BenchWindow> window;
    LaserDocument *doc = nullptr;

    explicit Bed(Filler fill)
    {
        scratch();
        window = std::make_unique<BenchWindow>();
        doc = appGlobals.document;
        appGlobals.prefs->AutoSaveSeconds = 120;
        fill(*doc);
        doc->filePath = projects.filePath(QStringLiteral("project.kfpj2"));
    }
    ~Bed()
    {
        window->removeAutoSaveFiles();
        window.reset();
    }
};

void runAutoSave(benchmark::State &state, Filler fill)
{
    Bed bed(fill);
    qint64 bytes = 0;
    for (auto _ : state) {
        bed.doc->modified = true;
        bed.window->autoSave();
        bytes = QFile(bed.window->autoSaveFile).size();
        if (bytes == 0)
            state.SkipWithError("no copy written");
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void runBareWriter(benchmark::State &state, Filler fill)
{
    Bed bed(fill);
    const QString path = bed.projects.filePath(QStringLiteral("bare.kfpj2"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!ProjectFile::saveProject(*bed.doc, &file, 2, bed.doc->deviceName))
            state.SkipWithError("save failed");
        file.close();
        bytes = QFile(path).size();
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_AutoSave_20Images10MP(benchmark::State &state) { runAutoSave(state, fillImages); }
void BM_BareWriter_20Images10MP(benchmark::State &state) { runBareWriter(state, fillImages); }
void BM_AutoSave_100kPaths(benchmark::State &state) { runAutoSave(state, fillPaths); }
void BM_BareWriter_100kPaths(benchmark::State &state) { runBareWriter(state, fillPaths); }

BENCHMARK(BM_AutoSave_20Images10MP)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWriter_20Images10MP)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutoSave_100kPaths)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWriter_100kPaths)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
