// The bitmap tracer judged by the potrace command on the same bitmap written as a PBM, with
// the same turd size, corner threshold and curve optimisation: the same number of paths,
// and both drawings, rendered by rsvg-convert, cover the same pixels but for a sliver along
// the edges (the command writes its points to a thousandth of a pixel, we to 1e-4).

#include "planning/BitmapTracer.h"

#include "document/shapes/PathShape.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Counts the sub-paths of potrace's SVG, renders both files at the same size and counts the
// pixels whose coverage differs by more than half.
const char *const kCompare = R"PY(
import json, re, subprocess, sys
from PIL import Image

def subpaths(svg):
    text = open(svg).read()
    return sum(len(re.findall(r'[Mm]', d)) for d in re.findall(r'\sd="([^"]*)"', text))

def render(svg, png):
    subprocess.run(['rsvg-convert', '-d', '150', '-p', '150', '-f', 'png', '-o', png, svg], check=True)
    return Image.open(png).convert('RGBA').getchannel('A')

out = []
for case in json.load(sys.stdin):
    a = render(case['theirs'], case['theirs'] + '.png')
    b = render(case['ours'], case['ours'] + '.png')
    if a.size != b.size:
        out.append({'paths': subpaths(case['theirs']), 'differ': -1, 'total': 0})
        continue
    pa, pb = a.tobytes(), b.tobytes()
    differ = sum(1 for x, y in zip(pa, pb) if abs(x - y) > 127)
    out.append({'paths': subpaths(case['theirs']), 'differ': differ, 'total': len(pa)})
print(json.dumps(out))
)PY";

// Draws black on white, one byte per pixel. The result depends on the generator's state as well as
// on `kind`, so the drawings must be made in the same order to stay the same.
QImage drawing(int w, int h, int kind, std::mt19937 &rng)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(255u);
    const auto black = [&img](int x, int y) { img.scanLine(y)[x] = 0; };
    std::vector<float> blobs;
    // The twelve numbers are drawn for each kind, though only kind 1 uses them. Skipping them
    // elsewhere would shift the sequence and change the specks of kind 2.
    for (int i = 0; i < 12; ++i)
        blobs.push_back(float(rng() % 1000) / 1000.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Shapes are tested at the pixel's centre, half a pixel in from its corner.
            const float fx = x + 0.5f, fy = y + 0.5f;
            bool on = false;
            switch (kind) {
            case 0: { // a disc, a ring and a rectangle with a square hole
                const float d1 = std::hypot(fx - 40, fy - 40);
                const float d2 = std::hypot(fx - 120, fy - 60);
                // The parts do not touch, so the picture has five outlines: one for the disc, two
                // for the ring and two for the rectangle with its hole.
                on = d1 < 30 || (d2 >= 15 && d2 < 32) || (x >= 20 && x < 90 && y >= 90 && y < 140 && !(x >= 40 && x < 60 && y >= 105 && y < 125));
                break;
            }
            case 1: { // smooth blobs with holes and islands
                float field = 0;
                // Takes the numbers in threes (x frequency, phase, y frequency), so four waves are
                // summed and the last index used is 11.
                for (int i = 0; i < 12; i += 3)
                    field += std::sin(fx * (0.03f + 0.05f * blobs[size_t(i)]) + 6 * blobs[size_t(i) + 1])
                           * std::cos(fy * (0.03f + 0.05f * blobs[size_t(i) + 2]));
                on = field > 0.4f;
                break;
            }
            default: { // strokes of a line drawing and random specks
                // Slanted strokes, a line one pixel high every 37 rows, and a speck at about one
                // in 500 of the other pixels, which gives the turd size something to remove. The
                // generator is asked only where the first two tests fail, so their order affects
                // the specks.
                on = std::fabs(std::fmod(fx * 0.7f + fy * 0.3f, 23.0f)) < 2.0f || (int(fy) % 37 == 5)
                  || rng() % 500 == 0;
                break;
            }
            }
            if (on)
                black(x, y);
        }
    return img;
}

// Writes a binary PBM, where a set bit is black and each row is filled up to whole bytes: 257
// pixels take 33 bytes, with 7 bits left at zero.
bool writePbm(const QImage &img, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray data = QByteArray("P4\n") + QByteArray::number(img.width()) + ' ' + QByteArray::number(img.height()) + '\n';
    for (int y = 0; y < img.height(); ++y) {
        QByteArray row((img.width() + 7) / 8, '\0');
        for (int x = 0; x < img.width(); ++x)
            if (img.constScanLine(y)[x] < 128)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        data += row;
    }
    // A short write counts as failure. The file is closed on return, so the data has been flushed
    // before potrace opens it.
    return f.write(data) == data.size();
}

QByteArray number(float v)
{
    return QByteArray::number(double(v), 'f', 4);
}

QByteArray point(Point2 p)
{
    return number(p.x) + ' ' + number(p.y) + ' ';
}

// Joins all outlines into a single path element. SVG fills by the nonzero rule unless told
// otherwise, so a hole stays open only if its outline runs against the one around it; drawing the
// outlines separately would paint the holes black.
bool writeSvg(const QList<Shape *> &paths, int w, int h, const QString &file)
{
    QByteArray d;
    for (Shape *s : paths) {
        const auto *p = static_cast<const PathShape *>(s);
        // Needs at least one primitive in the path. Later primitives write only their end, so each
        // has to begin where the one before it ended.
        d += "M " + point(p->vertexPos(p->prims.at(0).p0));
        for (int i = 0; i < p->primCount(); ++i) {
            const PathPrimitive &prim = p->prims.at(i);
            if (prim.isLine())
                d += "L " + point(p->vertexPos(prim.p1));
            else
                d += "C " + point(p->verts.at(prim.p0).c0()) + point(p->verts.at(prim.p1).c1())
                   + point(p->vertexPos(prim.p1));
        }
        d += "Z ";
    }
    // One point per pixel, with the view box in pixels, is meant to give both files the same
    // rendered size. If the sizes differ, the script compares nothing and answers with a total of
    // 0.
    const QByteArray size = "width=\"" + QByteArray::number(w) + "pt\" height=\"" + QByteArray::number(h)
                          + "pt\" viewBox=\"0 0 " + QByteArray::number(w) + ' ' + QByteArray::number(h) + "\"";
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.0\" " + size
                         + " preserveAspectRatio=\"xMidYMid meet\"><path fill=\"#000000\" stroke=\"none\" d=\"" + d
                         + "\"/></svg>\n";
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(svg) == svg.size();
}

TEST(BitmapTracerOracle, MatchesThePotraceCommand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fixed seed yields the same drawings on each run, and the three kinds share this one
    // generator.
    std::mt19937 rng(5004);
    struct Settings
    {
        int turdSize;
        float cornerSmooth, curveOpt;
    };
    // Includes the edge values: turd size 0 keeps the smallest specks, corner threshold 0 is the
    // lowest used here, and curve optimisation 0 switches that step off.
    const Settings settings[] = {{2, 1.0f, 0.2f}, {5, 1.0f, 1.0f}, {0, 0.5f, 0.0f}, {10, 1.334f, 0.5f}, {5, 0.0f, 0.2f}};
    struct Run
    {
        int paths;
        std::string name;
    };
    std::vector<Run> runs;
    QJsonArray request;
    const int sizes[][2] = {{170, 150}, {257, 199}, {300, 211}};
    for (int kind = 0; kind < 3; ++kind) {
        const QImage img = drawing(sizes[kind][0], sizes[kind][1], kind, rng);
        const QString pbm = dir.filePath(QStringLiteral("d%1.pbm").arg(kind));
        ASSERT_TRUE(writePbm(img, pbm));
        for (size_t s = 0; s < std::size(settings); ++s) {
            const Settings &set = settings[s];
            const std::string name = "drawing " + std::to_string(kind) + " settings " + std::to_string(s);
            BitmapTracer t;
            t.turdSize = set.turdSize;
            t.cornerSmooth = set.cornerSmooth;
            t.curveOpt = set.curveOpt;
            t.setImage(img);
            ASSERT_TRUE(t.DoTrace()) << name;
            const QString ours = dir.filePath(QStringLiteral("ours%1_%2.svg").arg(kind).arg(s));
            const QString theirs = dir.filePath(QStringLiteral("theirs%1_%2.svg").arg(kind).arg(s));
            ASSERT_TRUE(writeSvg(t.results, img.width(), img.height(), ours));
            // The settings are floats; the command gets the very same values as doubles.
            const auto exact = [](float v) { return QString::number(double(v), 'g', 17); };
            QStringList args{"-b", "svg", "-u", "1000", "-t", QString::number(set.turdSize), "-a", exact(set.cornerSmooth)};
            // An optimisation of 0 is passed as -n, which turns the step off, rather than as a
            // tolerance of zero.
            if (set.curveOpt > 0)
                args << "-O" << exact(set.curveOpt);
            else
                args << "-n";
            args << "-o" << theirs << pbm;
            const testsupport::ToolResult r = testsupport::runTool("potrace", args);
            ASSERT_TRUE(r.started) << "potrace (Debian package potrace) is needed";
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            // Path count and file pair are stored together, once both tracings have succeeded, so
            // that index k means the same run in `runs`, `request` and the answers.
            runs.push_back({int(t.results.size()), name});
            request.append(QJsonObject{{"ours", ours}, {"theirs", theirs}});
        }
    }
    // All 15 pairs go to a single Python run, which spares starting the interpreter for each of
    // them.
    const testsupport::ToolResult r =
        testsupport::runPython(kCompare, QJsonDocument(request).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray answers = QJsonDocument::fromJson(r.out).array();
    // Guards the indexing below: a missing answer would read as an empty object full of zeros.
    ASSERT_EQ(answers.size(), qsizetype(runs.size()));
    for (size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE(runs[k].name);
        const QJsonObject a = answers.at(qsizetype(k)).toObject();
        // Holes count as paths of their own on both sides, since the script counts the move
        // commands of potrace's SVG.
        EXPECT_EQ(runs[k].paths, a.value("paths").toInt());
        const int differ = a.value("differ").toInt();
        const int total = a.value("total").toInt();
        // Must come before the next check, which would otherwise compare -1 with 0 and pass a pair
        // of different sizes.
        ASSERT_GT(total, 0) << "the renderings differ in size";
        // At most half a percent may differ: of 100000 rendered pixels, fewer than 500.
        EXPECT_LT(double(differ), 0.005 * total) << differ << " of " << total;
        std::printf("%s: %d paths, %d of %d pixels differ\n", runs[k].name.c_str(), runs[k].paths, differ, total);
    }
}

} // namespace
