// The Illustrator export run by Ghostscript with a small prolog of stand-in procedure sets
// (tests/data/ai/prolog.ps): its bbox device must find the art inside the box the file states,
// and the PDF that ps2pdf makes of it, read back through poppler's SVG output, must hold the
// very points the file writes.
#include "fileio/AITranslator.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using testsupport::runPython;
using testsupport::runTool;

namespace {

// Where the bbox run places the art's origin, so mirrored (negative) art stays on the page.
constexpr double kBboxShift = 500.0;
constexpr double kBboxPage = 1000.0;
// The PDF run draws the art ten times larger: poppler's SVG passes through cairo's path
// storage, whose grid of 1/256 point would otherwise swallow the last digits.
constexpr double kPdfShift = 2000.0;
constexpr double kPdfScale = 10.0;
constexpr double kPdfPage = 4000.0;
// A 1 pt stroke pokes out of the path by half its width (a right-angled miter by as much on
// each axis); the box must still agree within a point.
constexpr double kBoxTolPt = 1.0;
constexpr double kVertexTolPt = 1e-3;

// One drawing step: "M", "L", "C" with their points, or "Z" for a closed subpath's end.
struct Step
{
    QByteArray op;
    std::vector<double> xy;
};

// Prints each path segment of the SVG as "op x y ...", in page points with y down.
const char kReadSvg[] = R"PY(
import sys, svgelements as se
svg = se.SVG.parse(sys.stdin.read().strip(), reify=True)
# The page is given in points; svgelements answers in pixels of 1/96 inch.
k = svg.viewbox.width / svg.width
f = lambda p: "%.6f %.6f" % (p.x * k, p.y * k)
for e in svg.elements():
    if not isinstance(e, se.Path):
        continue
    for s in e.segments():
        if isinstance(s, se.Move): print("M", f(s.end))
        elif isinstance(s, se.Close): print("Z")
        elif isinstance(s, se.Line): print("L", f(s.end))
        elif isinstance(s, se.CubicBezier): print("C", f(s.control1), f(s.control2), f(s.end))
        else: print("?")
)PY";

// A line back to the start just before a close is the close's own edge: poppler folds the
// two into one, so both sides are brought to that form.
std::vector<Step> foldClosingLines(const std::vector<Step> &steps)
{
    std::vector<Step> out;
    const Step *start = nullptr;
    for (const Step &s : steps) {
        if (s.op == "M")
            start = &s;
        if (s.op == "Z" && start && !out.empty() && out.back().op == "L"
            && std::hypot(out.back().xy[0] - start->xy[0], out.back().xy[1] - start->xy[1]) < kVertexTolPt)
            out.pop_back();
        out.push_back(s);
    }
    return out;
}

// The steps the file itself writes, mapped onto the PDF run's page.
std::vector<Step> writtenSteps(const QByteArray &file)
{
    std::vector<Step> out;
    for (const QByteArray &line : file.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const QByteArray op = f.last();
        if (op == "s") {
            out.push_back({"Z", {}});
            continue;
        }
        if (op != "m" && op != "L" && op != "C")
            continue;
        Step s{op == "m" ? QByteArray("M") : op, {}};
        for (qsizetype i = 0; i + 1 < f.size(); i += 2) {
            s.xy.push_back(kPdfShift + kPdfScale * f[i].toDouble());
            s.xy.push_back(kPdfPage - (kPdfShift + kPdfScale * f[i + 1].toDouble()));
        }
        out.push_back(s);
    }
    return foldClosingLines(out);
}

// Cairo begins a new subpath at the start after every close; a move that draws nothing is
// dropped.
std::vector<Step> readSteps(const QByteArray &text)
{
    std::vector<Step> all;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.first().isEmpty())
            continue;
        Step s{f.first(), {}};
        for (qsizetype i = 1; i < f.size(); ++i)
            s.xy.push_back(f[i].toDouble());
        all.push_back(s);
    }
    std::vector<Step> out;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].op == "M" && (i + 1 == all.size() || all[i + 1].op == "M" || all[i + 1].op == "Z"))
            continue;
        out.push_back(all[i]);
    }
    return foldClosingLines(out);
}

bool hiResBox(const QByteArray &text, double box[4])
{
    const QRegularExpression re(QStringLiteral("%%HiResBoundingBox: (\\S+) (\\S+) (\\S+) (\\S+)"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return false;
    for (int i = 0; i < 4; ++i)
        box[i] = m.captured(i + 1).toDouble();
    return true;
}

class AiExportOracle : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("ps2pdf")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty())
            GTEST_SKIP() << "ghostscript or poppler-utils is not installed";
        QFile f(testsupport::dataPath(QStringLiteral("ai/prolog.ps")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        prolog = f.readAll();
        buildDefaultCutLayers();
        red.paletteEntry->color = QColor(255, 0, 0);
        blue.paletteEntry->color = QColor(20, 40, 230);
    }
    void TearDown() override { DocumentPrefs::setMirror(false, false); }

    QByteArray prolog;
    CutSetting red;
    CutSetting blue;
};

} // namespace

TEST_F(AiExportOracle, GhostscriptDrawsTheWrittenPointsInsideTheStatedBox)
{
    struct Case
    {
        const char *what;
        bool mirrorX;
        bool mirrorY;
        std::function<QList<Shape *>(std::vector<std::unique_ptr<Shape>> &)> make;
    };
    auto squareAndCircle = [&](std::vector<std::unique_ptr<Shape>> &keep) {
        auto square = fixtures::rect(10, 20, 10, 10);
        square->cutSetting = &red;
        auto circle = std::make_unique<EllipseShape>();
        circle->halfWidth = 8;
        circle->halfHeight = 5;
        circle->transform = Matrix2x3(1, 0, 0, 1, 40, 30);
        circle->cutSetting = &blue;
        circle->markContentChanged();
        keep.push_back(std::move(square));
        keep.push_back(std::move(circle));
        return QList<Shape *>{keep[0].get(), keep[1].get()};
    };
    const Case cases[] = {
        {"the red square", false, false,
         [&](auto &keep) {
             auto s = fixtures::rect(0, 0, 10, 10);
             s->cutSetting = &red;
             keep.push_back(std::move(s));
             return QList<Shape *>{keep.back().get()};
         }},
        {"a square and an ellipse", false, false, squareAndCircle},
        {"the same mirrored in X", true, false, squareAndCircle},
        {"the same mirrored in both", true, true, squareAndCircle},
        {"a turned group of a curve and an open line", false, true,
         [&](auto &keep) {
             auto group = std::make_unique<GroupShape>();
             auto *curve = new PathShape;
             curve->addCurve({0, 0}, {5, 15}, {20, -10}, {25, 5});
             curve->transform = Matrix2x3(0.8f, 0.6f, -0.6f, 0.8f, 3, 4);
             curve->cutSetting = &blue;
             auto open = fixtures::polyline({{-5, -5}, {15, 0}, {5, 12}}, false);
             open->cutSetting = &red;
             group->addChild(curve, false);
             group->addChild(open.release(), false);
             group->transform = Matrix2x3(1, 0, 0, 1, 10, 8);
             group->markChanged();
             keep.push_back(std::move(group));
             return QList<Shape *>{keep.back().get()};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        std::vector<std::unique_ptr<Shape>> keep;
        const QList<Shape *> shapes = c.make(keep);
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        AITranslator t;
        ASSERT_TRUE(t.exportShapes(shapes, &buffer));
        QTemporaryDir dir;
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(dir.filePath(name));
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };

        // The box the bbox device finds is the one the file states.
        ASSERT_TRUE(write(QStringLiteral("prolog.ps"), prolog + QByteArray::number(kBboxShift) + ' '
                                                           + QByteArray::number(kBboxShift) + " translate\n"));
        ASSERT_TRUE(write(QStringLiteral("art.ai"), file));
        const QString page = QString::number(kBboxPage);
        const auto bbox = runTool(QStringLiteral("gs"),
                                  {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox",
                                   "-dDEVICEWIDTHPOINTS=" + page, "-dDEVICEHEIGHTPOINTS=" + page, "-dFIXEDMEDIA",
                                   dir.filePath("prolog.ps"), dir.filePath("art.ai")});
        ASSERT_EQ(bbox.exitCode, 0) << bbox.err.toStdString();
        double found[4];
        double stated[4];
        ASSERT_TRUE(hiResBox(bbox.err + bbox.out, found)) << bbox.err.toStdString();
        ASSERT_TRUE(hiResBox(file, stated));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(found[i] - kBboxShift, stated[i], kBoxTolPt) << "corner value " << i;

        // The PDF holds every point the file writes.
        ASSERT_TRUE(write(QStringLiteral("run.ps"), prolog + QByteArray::number(kPdfShift) + ' '
                                                        + QByteArray::number(kPdfShift) + " translate "
                                                        + QByteArray::number(kPdfScale) + ' '
                                                        + QByteArray::number(kPdfScale) + " scale\n" + file));
        const QString bigPage = QString::number(kPdfPage);
        const auto pdf = runTool(QStringLiteral("ps2pdf"),
                                 {"-dDEVICEWIDTHPOINTS=" + bigPage, "-dDEVICEHEIGHTPOINTS=" + bigPage,
                                  "-dFIXEDMEDIA", dir.filePath("run.ps"), dir.filePath("run.pdf")});
        ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
        const auto svg = runTool(QStringLiteral("pdftocairo"), {"-svg", dir.filePath("run.pdf"), dir.filePath("run.svg")});
        ASSERT_EQ(svg.exitCode, 0) << svg.err.toStdString();
        const auto read = runPython(kReadSvg, dir.filePath("run.svg").toUtf8());
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();

        const std::vector<Step> expected = writtenSteps(file);
        const std::vector<Step> drawn = readSteps(read.out);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(drawn.size(), expected.size()) << read.out.toStdString() << "\n" << file.toStdString();
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(drawn[i].op, expected[i].op);
            ASSERT_EQ(drawn[i].xy.size(), expected[i].xy.size());
            for (size_t j = 0; j < expected[i].xy.size(); ++j)
                EXPECT_NEAR(drawn[i].xy[j], expected[i].xy[j], kVertexTolPt * kPdfScale);
        }
    }
}
