// The DXF import beside ezdxf reading the same file: drawings written by ezdxf, imported from
// memory with every section scan included; the peer's figure is ezdxf.readfile plus the
// decomposition of the model space into plain entities.
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/text/GlyphPathCache.h"
#include "fileio/DXFTranslator.h"

#include "support/PythonPeer.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace {

// 40k LINEs and 10k LWPOLYLINEs of six vertices with bulged sides: the plain entities.
constexpr const char *kMakePlain = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2018"); doc.units = 4
msp = doc.modelspace()
for i in range(40000):
    x, y = (i % 200) * 5.0, (i // 200) * 5.0
    msp.add_line((x, y), (x + 3.0, y + 1.0 + (i % 5) * 0.5))
for i in range(10000):
    x, y = (i % 100) * 12.0, 1100 + (i // 100) * 12.0
    msp.add_lwpolyline([(x, y, 0.3), (x + 4, y, 0), (x + 6, y + 3, -0.5), (x + 4, y + 6, 0),
                        (x, y + 6, 0.2), (x - 2, y + 3, 0)], format="xyb", close=True)
doc.saveas(sys.argv[1])
)PY";

// 10k splines, every other one rational (and so sampled).
constexpr const char *kMakeSplines = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2018"); doc.units = 4
msp = doc.modelspace()
for i in range(10000):
    x, y = (i % 100) * 30.0, (i // 100) * 30.0
    pts = [(x + k * 4, y + (k % 2) * 6 + (i % 7)) for k in range(7)]
    if i % 2:
        msp.add_rational_spline(pts, [1, 2, 1, 0.5, 1, 1.5, 1], degree=3)
    else:
        msp.add_open_spline(pts, degree=3)
doc.saveas(sys.argv[1])
)PY";

// 1,000 inserts of a block of 100 entities that nests two more levels of blocks.
constexpr const char *kMakeInserts = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2018"); doc.units = 4
inner = doc.blocks.new("INNER")
for k in range(25):
    inner.add_line((k, 0), (k, 5))
    inner.add_circle((k, 8), 0.4)
    inner.add_arc((k, 12), 0.4, 0, 180)
    inner.add_lwpolyline([(k, 14, 0, 0, 0.3), (k + 0.5, 15), (k, 16)], format="xyseb")
middle = doc.blocks.new("MIDDLE", base_point=(1, 1))
middle.add_blockref("INNER", (0, 0))
middle.add_blockref("INNER", (0, 20), dxfattribs={"rotation": 10})
part = doc.blocks.new("PART", base_point=(2, 0))
part.add_blockref("MIDDLE", (0, 0), dxfattribs={"xscale": 0.5, "yscale": 0.5})
msp = doc.modelspace()
for i in range(1000):
    msp.add_blockref("PART", ((i % 40) * 20.0, (i // 40) * 25.0), dxfattribs={"rotation": i % 360})
doc.saveas(sys.argv[1])
)PY";

// 20k TEXT and 5k MTEXT with font groups.
constexpr const char *kMakeTexts = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2018"); doc.units = 4
doc.styles.new("LIB", dxfattribs={"font": "LiberationSans-Regular.ttf"})
msp = doc.modelspace()
for i in range(20000):
    msp.add_text("Part %d" % i, height=2.5, rotation=(i % 4) * 30,
                 dxfattribs={"style": "LIB"}).set_placement(((i % 200) * 20.0, (i // 200) * 5.0))
for i in range(5000):
    msp.add_mtext("{\\fArial|b1;Label} %d\\P{\\H1.5;\\fTimes|i1;second} line" % i,
                  dxfattribs={"char_height": 2.5, "attachment_point": 1 + i % 9, "style": "LIB",
                              "insert": ((i % 100) * 40.0, -(i // 100) * 8.0)})
doc.saveas(sys.argv[1])
)PY";

constexpr const char *kEzdxfRead = R"PY(
import sys, time, ezdxf
from ezdxf import disassemble
start = time.perf_counter()
doc = ezdxf.readfile(sys.argv[1])
n = sum(1 for _ in disassemble.recursive_decompose(doc.modelspace()))
print(time.perf_counter() - start, n)
)PY";

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The drawing the script writes, made once per run; empty when ezdxf is missing.
QString fixture(const char *name, const char *script)
{
    static std::map<std::string, QString> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    const QString file = scratch().filePath(QString::fromLatin1(name) + QStringLiteral(".dxf"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    const bool ok = python.waitForFinished(600000) && python.exitCode() == 0 && QFile::exists(file);
    return made[name] = ok ? file : QString();
}

// coldGlyphs: every import starts without held glyphs or line layouts, as a program's first
// import of a drawing does; otherwise imports after the first reuse what the earlier held.
void importFile(benchmark::State &state, const QString &file, float autoClose = 0.0f, bool coldGlyphs = false)
{
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("ezdxf could not write the drawing");
        return;
    }
    const QByteArray bytes = f.readAll();
    DocumentPrefs::setDxfAutoClose(autoClose);
    int64_t shapes = 0;
    for (auto _ : state) {
        if (coldGlyphs) {
            state.PauseTiming();
            GlyphPathCache::shared().clear();
            state.ResumeTiming();
        }
        DXFTranslator t;
        std::unique_ptr<GroupShape> root(t.importData(bytes.constData(), bytes.size()));
        shapes = root ? int64_t(root->leafShapes().size()) : 0;
        benchmark::DoNotOptimize(root.get());
    }
    state.counters["shapes"] = double(shapes);
}

void BM_DxfImportPlainEntities(benchmark::State &state)
{
    importFile(state, fixture("plain", kMakePlain));
}

// The same with the joining of touching ends at its default, apart from the reading.
void BM_DxfImportPlainEntitiesJoined(benchmark::State &state)
{
    importFile(state, fixture("plain", kMakePlain), DocumentPrefs::kDefaultDxfAutoClose);
}

void BM_EzdxfReadPlainEntities(benchmark::State &state)
{
    timePythonPeer(state, kEzdxfRead, fixture("plain", kMakePlain), "entities");
}

void BM_DxfImportSplines(benchmark::State &state)
{
    importFile(state, fixture("splines", kMakeSplines));
}

void BM_EzdxfReadSplines(benchmark::State &state)
{
    timePythonPeer(state, kEzdxfRead, fixture("splines", kMakeSplines), "entities");
}

void BM_DxfImportNestedInserts(benchmark::State &state)
{
    importFile(state, fixture("inserts", kMakeInserts));
}

void BM_EzdxfReadNestedInserts(benchmark::State &state)
{
    timePythonPeer(state, kEzdxfRead, fixture("inserts", kMakeInserts), "entities");
}

void BM_DxfImportTexts(benchmark::State &state)
{
    importFile(state, fixture("texts", kMakeTexts));
}

// The same drawing as a first import: nothing held from the import before.
void BM_DxfImportTextsFirst(benchmark::State &state)
{
    importFile(state, fixture("texts", kMakeTexts), 0.0f, true);
}

void BM_EzdxfReadTexts(benchmark::State &state)
{
    timePythonPeer(state, kEzdxfRead, fixture("texts", kMakeTexts), "entities");
}

} // namespace

BENCHMARK(BM_DxfImportPlainEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImportPlainEntitiesJoined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EzdxfReadPlainEntities)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImportTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImportTextsFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EzdxfReadTexts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImportSplines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EzdxfReadSplines)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImportNestedInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EzdxfReadNestedInserts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
