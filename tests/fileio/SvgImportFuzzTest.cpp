// A bounded mutation fuzz of the SVG import: small documents damaged at random in their
// structure, numbers and path data must import, or be refused, without a sanitizer report and
// with finite coordinates. Fixed seed, short enough for the ordinary test run.
#include "SvgTestSupport.h"

#include "support/LogCapture.h"
#include "support/Oracle.h"
#include "support/TextMutation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The iterations are dealt out over the seeds in turn, so more seeds mean fewer mutations of each
// one.
constexpr int kIterations = 20000;

// Adjacent literals join into one document and a comma starts the next. Together they hold nested
// svg elements, a repeated id, a use that refers to its own group, a reference to a later element,
// and a scale near the float limit.
const char *const kSeeds[] = {
    "<svg width='100mm' height='50mm' viewBox='0 0 200 100'><defs><path id='p' d='M0,0 L5,5'/>"
    "<g id='g'><path d='M1,1 h3'/><path d='M2,2 v3'/></g></defs>"
    "<g transform='translate(3,4) rotate(30 1 1) scale(2)' stroke='red'><path d='M0,0 C1,2 3,4 5,6 S7,8 9,0 Z'/>"
    "<switch><path d='m1,1 q2,2 4,0 t4,0'/></switch></g></svg>",
    "<svg><style>.a{stroke:#f00} .b{fill:none}</style><g class='a'><path class='b' d='M0 0 A5 5 0 1 1 10 0 a3,2 45 0 0 -4,4'/>"
    "</g><svg x='5' width='2in' height='1in' viewBox='0 0 10 5'><path style='stroke:rgb(10%,20,30)' d='M0,0 L1,1'/></svg>"
    "<symbol id='s' viewBox='0 0 4 4'><path d='M0,0 L4,4'/></symbol></svg>",
    "<svg viewBox='-5 -5 50 50'><path transform='matrix(1 0.5 -0.5 1 3 4)' d='M10-20.5.5e-3,4zM5,5l1,1,2,2H9V1z'/>"
    "<g id='x'><g id='x'><path d='M0,0L1,0'/><path d='M0,1L1,1'/></g></g></svg>",
    "<svg xmlns:xlink='x'><defs><clipPath id='c'><circle cx='2' cy='2' r='2'/></clipPath>"
    "<g id='d'><rect x='1' y='1' width='4' height='2' rx='1'/><use xlink:href='#e'/></g>"
    "<ellipse id='e' cx='3' cy='3' rx='2' ry='1'/></defs>"
    "<polygon points='0,0 10,0 5,8'/><polyline points='0,0 1,1 2,0 0,0'/><line x1='0' y1='0' x2='3' y2='4'/>"
    "<g id='g'><use xlink:href='#d' x='5' y='5' width='50%' height='50%'/><use xlink:href='#g'/></g>"
    "<clipPath><circle r='3'/></clipPath><use xlink:href='#g' transform='rotate(10)'/>"
    "<image x='1' y='2' width='3' height='4mm' clip-path='url(#c)' xlink:href='data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAAAAABX3VL4AAAADklEQVR4nGNgYGBgYGAAAAAFAAFvXMrZAAAAAElFTkSuQmCC'/></svg>",
    "<svg viewBox='0 0 100 50'><style>.t{font-family:'DejaVu Sans';font-weight:bold}</style>"
    "<text x='5' y='20' font-size='12px' letter-spacing='2' text-anchor='middle' class='t' stroke='blue'>"
    "Ab<tspan x='30' dy='4' style='font-size:8;dominant-baseline:middle'>12</tspan><tspan>3\n4</tspan>"
    "</text><defs><text id='d' font-size='0' transform='scale(3e38)'>x</text></defs>"
    "<g transform='rotate(20)'><text y='40' style='font-family:Nowhere, serif'>kf</text></g></svg>",
};

// Characters that steer the readers: commands, digits, signs, markup and separators.
const char kAlphabet[] = "MmLlHhVvCcSsQqTtAaZz0123456789-+.eE ,()<>/=\"'#%;:{}\x01\x7f";
// Values around the limits of the number types: 3e38 still fits a float but overflows when
// doubled, 1e39 fits only a double, 1e400 fits neither, and 1e-45 lands on the smallest float
// above zero.
const char *const kNumbers[] = {"nan", "inf", "-inf", "1e39", "-1e39", "1e-45", "3e38", "0", "-0", "nan(ind)", "1e400"};

// The generator is passed by reference and moves on with each call, so a mutation depends on all
// those before it. One iteration cannot be repeated by itself from the seed number.
QByteArray mutate(QByteArray text, QRandomGenerator &rng)
{
    return testsupport::mutateText(std::move(text), rng, kAlphabet, kNumbers);
}

// Checks the world transform of the leaves as well as the raw path vertices, because finite
// vertices under an overflowing matrix would still end up at infinity.
bool finiteTree(GroupShape *g)
{
    for (Shape *s : g->leafShapes()) {
        const Matrix2x3 m = s->worldTransform();
        for (float f : {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}) {
            if (!std::isfinite(f))
                return false;
        }
    }
    for (PathShape *p : svgtest::pathsOf(g)) {
        // Primitives refer to vertices by index, so a path can have nothing but finite vertices
        // and still point past the end of them.
        if (!p->hasValidIndices())
            return false;
        for (int i = 0; i < p->vertCount(); ++i) {
            const PathVertex &v = p->verts.at(i);
            // The two control points count as much as the position, since a curve with one
            // infinite handle is just as broken.
            for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
                if (!std::isfinite(f))
                    return false;
            }
        }
    }
    return true;
}

// The outside corpus is read in place; without it the run uses our own files alone.
const char kCorpus[] = KF_TEST_DATA_DIR "/../../../shared/corpus/resvg-test-suite";
// Small corpus files only, so the mutations stay near the markup that matters.
constexpr qint64 kMaxCorpusSeedBytes = 4096;
constexpr int kMaxCorpusSeeds = 400;

// A folder that does not exist simply yields an empty list. Files that are too large or cannot be
// opened are skipped and do not count towards maxFiles.
QList<QByteArray> filesUnder(const QString &folder, qint64 maxBytes, int maxFiles)
{
    QList<QByteArray> out;
    QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths.append(it.next());
    paths.sort(); // a fixed order keeps the run repeatable
    for (const QString &path : std::as_const(paths)) {
        if (out.size() >= maxFiles)
            break;
        QFile f(path);
        // The size is tested first, so an oversized file is never opened or read.
        if (f.size() <= maxBytes && f.open(QIODevice::ReadOnly))
            out.append(f.readAll());
    }
    return out;
}

// The built-in seeds come first, so the list is never empty and the modulo in the test has a
// divisor. Adding or removing files changes which seed meets which random numbers, so a run
// repeats only with the same set of files.
QList<QByteArray> allSeeds()
{
    QList<QByteArray> seeds;
    for (const char *seed : kSeeds)
        seeds.append(seed);
    seeds += filesUnder(testsupport::dataPath(QStringLiteral("svg")), std::numeric_limits<qint64>::max(),
                        std::numeric_limits<int>::max());
    seeds += filesUnder(QString::fromLatin1(kCorpus), kMaxCorpusSeedBytes, kMaxCorpusSeeds);
    return seeds;
}

} // namespace

TEST(SvgImportFuzz, DamagedDocumentsNeverBreakTheImport)
{
    buildDefaultCutLayers();
    testsupport::LogCapture quiet;
    // A fixed start value makes the whole sequence of mutations the same from run to run.
    QRandomGenerator rng(0x5e7f);
    const QList<QByteArray> seeds = allSeeds();
    RecordProperty("seeds", int(seeds.size()));
    int imported = 0;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray &seed = seeds.at(i % seeds.size());
        const QByteArray svg = mutate(seed, rng);
        // A new translator for each document, so a failure cannot stem from state left by an
        // earlier one.
        SVGTranslator t;
        t.setQuiet(true);
        auto result = svgtest::import(t, svg);
        if (result) {
            ++imported;
            // A refused document gives null and is fine; only an imported one is inspected. The
            // text is printed because it is the simplest way to replay the case.
            ASSERT_TRUE(finiteTree(result.get())) << svg.toStdString();
        }
        // Drops the captured messages, which would otherwise pile up over 20000 imports.
        quiet.clear();
    }
    // The mutations leave most documents readable, so the walk itself was exercised.
    EXPECT_GT(imported, kIterations / 10);
    RecordProperty("imported", imported);
}
