// The glyph cache against the toolkit's own text outlines: the same elements, bit for bit,
// for pinned fonts in the settings a text shape lays out with.

#include "document/text/GlyphPathCache.h"

#include "document/text/PinnedFonts.h"
#include "support/TinyTrueType.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRectF>
#include <QString>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The first difference between two paths, or an empty string when they are the same.
QString difference(const QPainterPath &expected, const QPainterPath &actual)
{
    if (expected.fillRule() != actual.fillRule())
        return QStringLiteral("fill rule");
    if (expected.elementCount() != actual.elementCount())
        return QStringLiteral("%1 elements instead of %2").arg(actual.elementCount()).arg(expected.elementCount());
    for (int i = 0; i < expected.elementCount(); ++i) {
        const QPainterPath::Element e = expected.elementAt(i), a = actual.elementAt(i);
        if (e.type != a.type || e.x != a.x || e.y != a.y)
            return QStringLiteral("element %1: (%2, %3) type %4 instead of (%5, %6) type %7")
                .arg(i)
                .arg(a.x, 0, 'g', 17)
                .arg(a.y, 0, 'g', 17)
                .arg(int(a.type))
                .arg(e.x, 0, 'g', 17)
                .arg(e.y, 0, 'g', 17)
                .arg(int(e.type));
    }
    return QString();
}

QString reference(const QFont &font, const QString &text, QPainterPath *out)
{
    QPainterPath expected;
    expected.addText(0.0, 0.0, font, text);
    QPainterPath actual;
    GlyphPathCache::shared().addText(actual, font, text);
    if (out)
        *out = actual;
    return difference(expected, actual);
}

QString randomLine(QRandomGenerator &random)
{
    static const QString kAlphabet =
        QStringLiteral("AVWTYoaeg fijlLPQ%0123456789.,-_()[]{}\\/\u00e9\u00fc\u00df\u00c5\u00b0\u00b5~");
    QString s;
    const int n = 1 + int(random.bounded(24));
    for (int i = 0; i < n; ++i)
        s += kAlphabet.at(int(random.bounded(kAlphabet.size())));
    return s;
}

struct FontCase
{
    const char *name;
    QString file;
    int pixelSize;
    bool bold;
    bool italic;
    double letterSpacing;
    bool kerning;
};

QFont fontFor(const FontCase &c)
{
    QFont font(pinnedfonts::familyOf(c.file));
    font.setPixelSize(c.pixelSize);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setKerning(c.kerning);
    font.setLetterSpacing(QFont::AbsoluteSpacing, c.letterSpacing);
    return font;
}

} // namespace

// The layout's own sizes (4096 and the old 100), kerning pairs, letter spacing, synthesised
// and real bold and italic faces.
TEST(GlyphPathCache, AnswersTheToolkitsOutlinesExactly)
{
    const FontCase cases[] = {
        {"Liberation Sans at the design size", pinnedfonts::kLiberationSans, 4096, false, false, 0.0, true},
        {"Liberation Sans bold, letter spaced", pinnedfonts::kLiberationSans, 4096, true, false, 409.6, true},
        {"Liberation Serif italic", pinnedfonts::kLiberationSerif, 4096, false, true, 0.0, true},
        {"DejaVu Sans at the old size", pinnedfonts::kDejaVuSans, 100, false, false, 0.0, true},
        {"DejaVu Sans bold italic, negative spacing", pinnedfonts::kDejaVuSans, 4096, true, true, -123.4, false},
        {"Liberation Sans at an odd size", pinnedfonts::kLiberationSans, 37, false, false, 1.3, true},
    };
    QRandomGenerator random(20261228);
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (pinnedfonts::familyOf(c.file).isEmpty())
            GTEST_SKIP() << "font file missing: " << c.file.toStdString();
        const QFont font = fontFor(c);
        for (const QString &fixed : {QStringLiteral("Label 123"), QStringLiteral("AVAWAYAT To"), QStringLiteral(" "),
                                     QStringLiteral("  leading and trailing  ")})
            EXPECT_EQ(reference(font, fixed, nullptr), QString()) << fixed.toStdString();
        // Twice over, so that the second pass comes from glyphs held by the first.
        for (int pass = 0; pass < 2; ++pass) {
            QRandomGenerator lines(random);
            for (int i = 0; i < 150; ++i) {
                const QString line = randomLine(lines);
                const QString diff = reference(font, line, nullptr);
                ASSERT_EQ(diff, QString()) << line.toStdString();
            }
        }
        random.discard(1000);
    }
}

// A line's tight bounds, from the same layout as its outline, against the toolkit's own
// measure: the same rectangle exactly, and past each font engine's first lines from the held
// glyph boxes. Besides the random lines, ones that start or end in spaces, a ligature, kerned
// pairs and text the boxes leave to the toolkit (a line break, a script outside Latin-1).
TEST(GlyphPathCache, AnswersTheToolkitsTightBoundsExactly)
{
    const FontCase cases[] = {
        {"Liberation Sans at the design size", pinnedfonts::kLiberationSans, 4096, false, false, 0.0, true},
        {"Liberation Sans bold, letter spaced", pinnedfonts::kLiberationSans, 4096, true, false, 409.6, true},
        {"Liberation Serif italic", pinnedfonts::kLiberationSerif, 4096, false, true, 0.0, true},
        {"DejaVu Sans at the old size", pinnedfonts::kDejaVuSans, 100, false, false, 0.0, true},
        {"DejaVu Sans bold italic, negative spacing", pinnedfonts::kDejaVuSans, 4096, true, true, -123.4, false},
        {"Liberation Sans at an odd size", pinnedfonts::kLiberationSans, 37, false, false, 1.3, true},
    };
    GlyphPathCache &cache = GlyphPathCache::shared();
    QRandomGenerator random(20261229);
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (pinnedfonts::familyOf(c.file).isEmpty())
            GTEST_SKIP() << "font file missing: " << c.file.toStdString();
        const QFont font = fontFor(c);
        const QFontMetricsF metrics(font);
        const qsizetype composedBefore = cache.composedBounds();
        QStringList lines = {QStringLiteral("Label 123"), QStringLiteral("  leading and trailing  "),
                             QStringLiteral(" "), QStringLiteral("office fluff"), QStringLiteral("AVAWAYAT To"),
                             QStringLiteral("one\ntwo"), QStringLiteral("\u0391\u0392 Greek"),
                             QStringLiteral("Ligne fi\u00e9e\u00a0!")};
        for (int i = 0; i < 300; ++i)
            lines.append(randomLine(random));
        for (const QString &line : std::as_const(lines)) {
            QPainterPath path;
            QRectF tight;
            cache.addText(path, font, line, &tight);
            const QRectF expected = metrics.tightBoundingRect(line);
            ASSERT_TRUE(tight.x() == expected.x() && tight.y() == expected.y() && tight.width() == expected.width()
                        && tight.height() == expected.height())
                << line.toStdString() << ": " << tight.x() << " " << tight.y() << " " << tight.width() << " "
                << tight.height() << " instead of " << expected.x() << " " << expected.y() << " "
                << expected.width() << " " << expected.height();
        }
        // Most lines are plain Latin-1; past the first checked ones they come from held boxes.
        EXPECT_GT(cache.composedBounds() - composedBefore, 200);
    }
}

// Lines set again and again, asked for their elements with and without their tight bounds:
// every answer the toolkit's, from a font engine's first checked lines on, after the glyphs
// were let go, and for lines whose bounds the held boxes leave to the toolkit.
TEST(GlyphPathCache, LinesSetAgainAnswerAsTheToolkitEveryTime)
{
    const FontCase cases[] = {
        {"Liberation Sans", pinnedfonts::kLiberationSans, 4096, false, false, 0.0, true},
        {"DejaVu Sans bold, letter spaced", pinnedfonts::kDejaVuSans, 100, true, false, 7.5, true},
    };
    GlyphPathCache &cache = GlyphPathCache::shared();
    const QStringList lines = {QStringLiteral("second line"), QStringLiteral("Label 17"), QStringLiteral("AVAWAY To"),
                               QStringLiteral("office fluff"), QStringLiteral("\u0391\u0392 Greek"),
                               QStringLiteral("  spaced  ")};
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (pinnedfonts::familyOf(c.file).isEmpty())
            GTEST_SKIP() << "font file missing: " << c.file.toStdString();
        const QFont font = fontFor(c);
        const QFontMetricsF metrics(font);
        for (int round = 0; round < 2; ++round) {
            cache.clear();
            for (int pass = 0; pass < 6; ++pass) {
                for (const QString &line : lines) {
                    SCOPED_TRACE(line.toStdString() + " pass " + std::to_string(pass));
                    QPainterPath expected;
                    expected.addText(0.0, 0.0, font, line);
                    std::vector<GlyphPathCache::PathElement> elements;
                    QRectF tight(-1, -1, -1, -1);
                    // Without bounds on every third call, so that a line held without them is
                    // asked for them later.
                    const bool withBounds = (pass + round) % 3 != 1;
                    const qsizetype composedBefore = cache.composedLines();
                    cache.lineElements(elements, font, line, withBounds ? &tight : nullptr);
                    EXPECT_EQ(cache.composedLines(), composedBefore + 1);
                    ASSERT_EQ(size_t(expected.elementCount()), elements.size());
                    for (int i = 0; i < expected.elementCount(); ++i) {
                        const QPainterPath::Element e = expected.elementAt(i);
                        ASSERT_TRUE(e.type == elements[size_t(i)].type && e.x == elements[size_t(i)].x
                                    && e.y == elements[size_t(i)].y)
                            << "element " << i;
                    }
                    if (withBounds) {
                        const QRectF r = metrics.tightBoundingRect(line);
                        EXPECT_TRUE(tight.x() == r.x() && tight.y() == r.y() && tight.width() == r.width()
                                    && tight.height() == r.height());
                    } else {
                        EXPECT_EQ(tight, QRectF(-1, -1, -1, -1));
                    }
                }
            }
        }
    }
}

// A line laid out before its font's family was installed is laid out anew once the family
// resolves to another engine, and still answers as the toolkit does once the family is gone.
TEST(GlyphPathCache, LaysOutAgainWhenTheFontResolvesAnew)
{
    const QString family = QStringLiteral("Kerfora Late Arrival");
    QFont font(family);
    font.setPixelSize(4096);
    const QString line = QStringLiteral("Label 123");
    auto check = [&](QPainterPath *out) {
        const QString diff = reference(font, line, out);
        EXPECT_EQ(diff, QString());
        QPainterPath path;
        QRectF tight;
        GlyphPathCache::shared().addText(path, font, line, &tight);
        const QRectF expected = QFontMetricsF(font).tightBoundingRect(line);
        EXPECT_TRUE(tight == expected && tight.width() == expected.width() && tight.x() == expected.x())
            << tight.x() << " " << tight.width() << " instead of " << expected.x() << " " << expected.width();
    };
    QPainterPath before;
    check(&before);
    check(nullptr); // from the held layout
    const int id = QFontDatabase::addApplicationFontFromData(testsupport::tinyTrueTypeFont(family));
    ASSERT_GE(id, 0);
    QPainterPath installed;
    check(&installed);
    EXPECT_NE(before.elementCount(), installed.elementCount()) << "the installed family's boxes, not the fallback's";
    check(nullptr);
    QFontDatabase::removeApplicationFont(id);
    check(nullptr);
}

TEST(GlyphPathCache, ComposesPlainLinesFromHeldGlyphs)
{
    const QString family = pinnedfonts::familyOf(pinnedfonts::kLiberationSans);
    if (family.isEmpty())
        GTEST_SKIP() << "Liberation Sans missing";
    QFont font(family);
    font.setPixelSize(4096);
    GlyphPathCache &cache = GlyphPathCache::shared();
    ASSERT_EQ(reference(font, QStringLiteral("Part 1"), nullptr), QString());
    const qsizetype glyphs = cache.glyphCount();
    const qsizetype composed = cache.composedLines();
    // The same letters again take no new glyph and come from the cache.
    ASSERT_EQ(reference(font, QStringLiteral("Part 11"), nullptr), QString());
    EXPECT_EQ(cache.glyphCount(), glyphs);
    EXPECT_EQ(cache.composedLines(), composed + 1);
}

// Text the composition leaves to the toolkit still comes out as the toolkit's: decorations,
// right-to-left and mixed scripts, line breaks, the empty string.
TEST(GlyphPathCache, LeavesOtherTextToTheToolkit)
{
    const QString family = pinnedfonts::familyOf(pinnedfonts::kDejaVuSans);
    if (family.isEmpty())
        GTEST_SKIP() << "DejaVu Sans missing";
    QFont plain(family);
    plain.setPixelSize(4096);
    QFont underlined = plain;
    underlined.setUnderline(true);
    QFont struck = plain;
    struck.setStrikeOut(true);
    struct Case
    {
        const char *name;
        QFont font;
        QString text;
    };
    const Case cases[] = {
        {"underline", underlined, QStringLiteral("under")},
        {"strike-out", struck, QStringLiteral("struck")},
        {"Hebrew", plain, QStringLiteral("\u05e9\u05dc\u05d5\u05dd abc")},
        {"Arabic", plain, QStringLiteral("\u0645\u0631\u062d\u0628\u0627")},
        {"line separator", plain, QStringLiteral("one\u2028two")},
        {"newline", plain, QStringLiteral("one\ntwo")},
        {"empty", plain, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reference(c.font, c.text, nullptr), QString());
    }
    // Appending to a path that holds something already keeps what it held.
    QPainterPath expected;
    expected.addRect(0, 0, 10, 10);
    QPainterPath actual = expected;
    expected.addText(0.0, 0.0, plain, QStringLiteral("box"));
    GlyphPathCache::shared().addText(actual, plain, QStringLiteral("box"));
    EXPECT_EQ(difference(expected, actual), QString());
}

// Worker threads have font engines of their own that end with them: their text comes from the
// toolkit, the same outlines as the main thread's, and nothing of theirs is held.
TEST(GlyphPathCache, WorkerThreadsGetTheToolkitsOutlines)
{
    const QString family = pinnedfonts::familyOf(pinnedfonts::kLiberationSerif);
    if (family.isEmpty())
        GTEST_SKIP() << "Liberation Serif missing";
    GlyphPathCache &cache = GlyphPathCache::shared();
    cache.clear();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            QFont font(family);
            font.setPixelSize(4096);
            QRandomGenerator random(quint32(t + 1));
            for (int i = 0; i < 60; ++i)
                if (!reference(font, randomLine(random), nullptr).isEmpty())
                    ++failures;
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(cache.glyphCount(), 0);
}
