// A bounded fuzz run: mutated SHX files and random glyph programs are read, drawn and measured.
// It passes when nothing crashes, hangs or trips the sanitizers the test build runs under.

#include "document/text/KFFont.h"
#include "document/text/ShxRenderer.h"
#include "document/text/TextMetrics.h"

#include "ShxTestFonts.h"

#include <gtest/gtest.h>

#include <random>

using shxtest::ShapeDef;

namespace {

// Takes int so that signed operands can be written as they are: -4 is stored as 0xFC.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(static_cast<char>(x));
    return b;
}

QList<ShapeDef> seedShapes()
{
    // Order matters: the shapes file takes the first five entries, which leaves out 0x8140, a code
    // wider than one byte. W calls A, and A calls shapes 1 and 2, so the seeds already contain
    // nested calls.
    return {shxtest::plainX(),
            {1, "ARC", bytes({10, 5, 0x12, 11, 10, 200, 0, 7, 0xA3, 2, 0x20, 0})},
            {2, "BULGE", bytes({13, 5, 5, 60, -4, 2, -90, 0, 0, 12, 3, 3, 127, 0})},
            {'A', "A", bytes({4, 2, 7, 1, 3, 2, 5, 0x14, 6, 9, 1, 2, 3, 4, 0, 0, 7, 2, 0})},
            {'j', "J", bytes({14, 8, 1, 1, 2, 0x10, 1, 8, 0, -7, 0})},
            {0x8140, "W", bytes({7, 'A', 0x4C, 0})}};
}

void exercise(ShxRenderer &r, std::mt19937 &rng)
{
    QString text;
    for (const ShxGlyph &g : r.glyphs()) {
        if (text.size() >= 40)
            break;
        // Code 0 is left out of the text. With the limit above, the text has at most 40 glyph
        // characters plus the three appended below, however many glyphs a damaged file claims.
        if (g.code != 0)
            text.append(QChar(static_cast<char16_t>(g.code)));
    }
    text.append(QStringLiteral("Xj?"));
    // Zero and negative sizes are in the range too and must be survived like the rest.
    r.setSize(std::uniform_int_distribution<int>(-5, 400)(rng));
    r.setItalic(rng() & 1);
    r.setLetterSpacing(static_cast<float>(rng() % 7));
    const ShxOutline o = r.shapeOutline(text);
    (void)o.bounds();
    (void)o.polylines(4);
    (void)r.textWidth(text);
    for (QChar c : text.left(8))
        (void)r.charWidth(c);

    // The same renderer also goes through KFFont, so both metrics classes run on the damaged font.
    KFFont e;
    e.flags = FontIsShx;
    e.shx = r;
    e.setPixelSize(100);
    const TextMetrics m(e);
    const TextMetricsF mf(e);
    (void)m.horizontalAdvance(text);
    (void)m.strikeOutPos();
    (void)m.capHeight();
    (void)mf.lineSpacing();
    (void)mf.tightWidth(text, 3);
}

void mutate(QByteArray &f, std::mt19937 &rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int n = pick(1, 4);
    // A truncation at 0 can empty the file. Without the check, the next pick would get the range 0
    // to -1, which the distribution does not allow.
    for (int k = 0; k < n && !f.isEmpty(); ++k) {
        const int at = pick(0, static_cast<int>(f.size()) - 1);
        switch (pick(0, 6)) {
        case 0: f[at] = static_cast<char>(f[at] ^ (1 << pick(0, 7))); break;
        case 1: f[at] = static_cast<char>(pick(0, 255)); break;
        case 2: {
            static const int special[] = {0x00, 0xFF, 0x7F, 0x80, 0x07, 0x03, 0x0E};
            f[at] = static_cast<char>(special[pick(0, 6)]);
            break;
        }
        case 3: f.truncate(at); break;
        case 4: f.insert(at, QByteArray(pick(1, 8), static_cast<char>(pick(0, 255)))); break;
        // QByteArray cuts off a length that runs past the end, so none is worked out here.
        case 5: f.remove(at, pick(1, 16)); break;
        default: { // a header or index number gets an extreme value
            const int field = pick(24, 48);
            // Two bytes are written, so both must lie inside a file that earlier edits may have
            // shortened.
            if (field + 1 < f.size()) {
                f[field] = static_cast<char>(pick(0, 1) ? 0xFF : 0x00);
                f[field + 1] = static_cast<char>(pick(0, 255));
            }
            break;
        }
        }
    }
}

} // namespace

TEST(ShxFuzz, MutatedFilesNeverCrash)
{
    const QList<ShapeDef> defs = seedShapes();
    const QByteArray seeds[] = {
        shxtest::shapesFile(QStringLiteral("seed"), defs.mid(0, 5)),
        shxtest::bigFontFile(defs, true),
        shxtest::uniFontFile(QStringLiteral("seed"), defs),
    };
    // A constant seed makes a failing run repeatable with the same standard library.
    std::mt19937 rng(8);
    int accepted = 0;
    constexpr int kRuns = 20000;
    // Truncated files log a line each; keep the test output readable.
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Keep ASSERT out of this loop: it would return from the test before the old message handler
    // is put back. A file that parse() rejects is a valid result and is only not counted.
    for (int i = 0; i < kRuns; ++i) {
        QByteArray f = seeds[i % 3];
        mutate(f, rng);
        ShxRenderer r;
        if (!r.parse(f))
            continue;
        ++accepted;
        exercise(r, rng);
    }
    qInstallMessageHandler(old);
    // Enough mutations leave a readable file for the drawing code to get its share.
    EXPECT_GT(accepted, kRuns / 8);
}

TEST(ShxFuzz, RandomGlyphProgramsNeverCrash)
{
    std::mt19937 rng(9);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 1500; ++i) {
        QList<ShapeDef> defs;
        for (int g = 0; g < 10; ++g) {
            QByteArray program;
            // Half the bytes come from 0 to 15, and 1 in 16 of the others falls there as well,
            // about 53% in all.
            for (int k = pick(0, 60); k > 0; --k) // small bytes are commands: favour them
                program.append(static_cast<char>(pick(0, 1) ? pick(0, 15) : pick(0, 255)));
            // Codes 1 to 8, then X and j. A random 7 followed by a byte from 1 to 8 calls another
            // of these shapes or the same one again, so cycles occur.
            const quint16 code = g < 8 ? static_cast<quint16>(g + 1) : (g == 8 ? 'X' : 'j');
            defs.append({code, "", program});
        }
        ShxRenderer r;
        // Random programs do not disturb the file's structure, so reading must succeed even when X
        // draws nothing.
        ASSERT_TRUE(r.parse(shxtest::shapesFile(QStringLiteral("random"), defs)));
        exercise(r, rng);
    }
}
