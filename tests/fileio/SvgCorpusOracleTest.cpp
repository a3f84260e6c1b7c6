// The SVG import's geometry over the resvg test suite, judged by rsvg-convert: on every file
// whose drawing a cutting import keeps, the imported bounds must match the renderer's ink box.
// Files that lean on what a cutting import does not model (filters, masks, markers, paint
// servers, clipping, hidden content, text, external pictures) are left out by their text.
#include "SvgRenderOracle.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFontDatabase>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

const char kCorpus[] = KF_TEST_DATA_DIR "/../../../shared/corpus/resvg-test-suite";

// Share of the kept files whose bounds must agree.
constexpr double kRequiredAgreement = 0.95;
// The allowance on every edge: antialiasing and rounding, then a share of the picture for
// curves the renderer flattens and strokes whose joins reach past half their width.
constexpr double kEdgeSlackPixels = 2.0;
constexpr double kPictureShare = 0.03;
// Renderers running at once.
constexpr int kMaxParallelRenders = 8;

struct Exclusion
{
    const char *pattern;
    const char *reason;
};

// What a cutting import does not draw as the renderer does.
const Exclusion kExclusions[] = {
    {"filter", "filter"},
    {"mask", "mask"},
    {"marker", "marker"},
    {"Gradient|<pattern|url\\(", "paint server or reference by url"},
    {"clip-path|clipPath|slice", "clipping"},
    // This renderer cuts a symbol at its viewport whatever its overflow says.
    {"<symbol[^>]*viewBox", "a symbol the renderer clips"},
    {"visibility|display\\s*[:=]\\s*[\"']?\\s*none", "hidden content"},
    {"rgba\\([^)]*,\\s*(-[0-9.]+|0*(\\.0*)?)\\s*\\)", "zero opacity"},
    {"opacity\\s*[:=]\\s*[\"']?\\s*0*(\\.0*)?\\s*[\"';]", "zero opacity"},
    {"<textPath|writing-mode|textLength|baseline-shift|rotate=\"[^\"]*[ ,]|[ <]tspan[^>]*[ :]d[xy]\\s*=", "text layout"},
    {"href\\s*=\\s*[\"'](?!#|data:)", "external reference"},
    {"data:image/svg", "an SVG document as a picture"},
};

// Text is drawn in the fonts it names; where the system lacks one, the renderer and the
// import each substitute their own and their glyphs differ in width.
bool textInMissingFont(const QString &text)
{
    if (!text.contains(QLatin1String("<text")))
        return false;
    static const QRegularExpression family(QStringLiteral("font-family\\s*[:=]\\s*[\"']?\\s*([^;\"',]+)"));
    const QStringList installed = QFontDatabase::families();
    bool named = false;
    for (auto it = family.globalMatch(text); it.hasNext();) {
        named = true;
        if (!installed.contains(it.next().captured(1).trimmed(), Qt::CaseInsensitive))
            return true;
    }
    return !named;
}

QString exclusionOf(const QString &text)
{
    if (textInMissingFont(text))
        return QStringLiteral("text in a font this system does not have");
    for (const Exclusion &e : kExclusions) {
        const QRegularExpression re(QString::fromLatin1(e.pattern));
        if (text.contains(re))
            return QString::fromLatin1(e.reason);
    }
    return {};
}

struct Sample
{
    QString path;
    QString text;
    bool imported = false;
    Rect2 bounds; // millimetres, y up
};

// Empty when the import agrees with the ink; otherwise why not.
QString disagreement(const Sample &s, const svgrender::Ink &ink)
{
    if (!ink.rendered)
        return QStringLiteral("the renderer gave no picture");
    if (ink.empty && !s.imported)
        return {};
    if (ink.empty)
        return QStringLiteral("the renderer draws nothing, the import does");
    if (!s.imported)
        return QStringLiteral("nothing imported");
    const double allowed = kEdgeSlackPixels
                         + svgrender::halfWidestStroke(s.text) * svgrender::pixelsPerUserUnit(s.text, ink.size)
                         + kPictureShare * std::max(ink.size.width(), ink.size.height());
    const Rect2 want = svgrender::inkInMillimetres(ink);
    // The picture ends at the viewport; what the import keeps beyond it is not in the ink.
    const Rect2 page = Rect2::fromCoords(0.0f, float(-ink.size.height() * svgrender::kMmPerPixel),
                                         float(ink.size.width() * svgrender::kMmPerPixel), 0.0f);
    const Rect2 got = Rect2::fromCoords(std::clamp(s.bounds.x, page.x, page.right()),
                                        std::clamp(s.bounds.y, page.y, page.top()),
                                        std::clamp(s.bounds.right(), page.x, page.right()),
                                        std::clamp(s.bounds.top(), page.y, page.top()));
    struct Edge
    {
        const char *name;
        double got;
        double want;
    };
    const Edge edges[] = {
        {"left", got.x, want.x},
        {"right", got.right(), want.right()},
        {"bottom", got.y, want.y},
        {"top", got.top(), want.top()},
    };
    QStringList off;
    for (const Edge &e : edges) {
        const double pixels = std::fabs(e.got - e.want) / svgrender::kMmPerPixel;
        if (pixels > allowed)
            off.append(QStringLiteral("%1 edge off by %2 px").arg(QLatin1String(e.name)).arg(pixels, 0, 'f', 1));
    }
    if (off.isEmpty())
        return {};
    return off.join(QStringLiteral(", ")) + QStringLiteral(" (allowed %1 px)").arg(allowed, 0, 'f', 1);
}

} // namespace

TEST(SvgCorpusOracle, ImportedBoundsMatchTheRenderer)
{
    buildDefaultCutLayers();
    const QString root = QDir::cleanPath(QString::fromLatin1(kCorpus));
    if (!QDir(root).exists())
        GTEST_SKIP() << "the resvg test suite is not at " << root.toStdString();
    if (svgrender::program().isEmpty())
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    testsupport::LogCapture quiet;

    QStringList paths;
    QDirIterator it(root, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();

    QList<Sample> samples;
    svgrender::RenderPool pool(std::min(kMaxParallelRenders, std::max(1, QThread::idealThreadCount())));
    int excluded = 0;
    for (const QString &path : std::as_const(paths)) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        // Nearly every file of the suite draws the same frame round its picture, which would
        // hide every placement inside it; the drawing is judged without it.
        static const QRegularExpression frame(QStringLiteral("<rect\\s+id=\"frame\"[^>]*/>"));
        QString text = QString::fromUtf8(bytes);
        text.remove(frame);
        const QByteArray drawing = text.toUtf8();
        // A nested viewport or a symbol clips what it holds; a cutting import keeps every
        // shape whole, so the renderer is asked not to clip there either.
        static const QRegularExpression viewport(QStringLiteral("<((?:\\w+:)?(?:svg|symbol))(?=[\\s>/])(?![^>]*overflow)"));
        QString unclipped = text;
        const qsizetype rootEnd = unclipped.indexOf(QLatin1Char('>'), unclipped.indexOf(QLatin1String("svg")));
        if (rootEnd >= 0)
            unclipped = unclipped.left(rootEnd + 1)
                      + unclipped.mid(rootEnd + 1).replace(viewport, QStringLiteral("<\\1 overflow=\"visible\""));
        Sample s{path, text, false, {}};
        if (!exclusionOf(s.text).isEmpty()) {
            ++excluded;
            continue;
        }
        SVGTranslator t;
        t.setQuiet(true);
        ASSERT_FLOAT_EQ(t.userUnitFactor(), SVGTranslator::kUserUnit96) << "the renderer counts 96 px per inch";
        if (auto result = svgtest::import(t, drawing)) {
            s.imported = true;
            s.bounds = result->bounds();
        }
        quiet.clear();
        samples.append(s);
        pool.add(QString(), unclipped.toUtf8());
    }
    const QList<svgrender::Ink> inks = pool.run();
    ASSERT_EQ(inks.size(), samples.size());

    int agree = 0;
    int judged = 0;
    QStringList failures;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        // A file the renderer refuses has no judge.
        if (!inks.at(i).rendered) {
            ++excluded;
            continue;
        }
        ++judged;
        const QString why = disagreement(samples.at(i), inks.at(i));
        if (why.isEmpty())
            ++agree;
        else
            failures.append(QDir(root).relativeFilePath(samples.at(i).path) + QStringLiteral(": ") + why);
    }
    const double share = judged == 0 ? 0.0 : double(agree) / double(judged);
    std::printf("%d of %d kept files agree (%.1f %%); %d files left out\n", agree, judged, 100.0 * share, excluded);
    for (const QString &line : std::as_const(failures))
        std::printf("  %s\n", qPrintable(line));
    RecordProperty("kept", judged);
    RecordProperty("agree", agree);
    EXPECT_GT(judged, 0);
    EXPECT_GE(share, kRequiredAgreement);
}
