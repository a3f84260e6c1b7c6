// Every text shape of a drawing full of TEXT and MTEXT, written out field by field (placement,
// bounds, text, font settings, outline vertices and primitives) and digested: the import and
// the text layout must keep producing these shapes bit for bit. The drawing follows the import
// benchmark's one (labels with font groups, two-line MTEXT at every attachment) in fewer
// copies, with rotations, width factors, line spacing and kerned letters besides. Fonts are
// pinned, hinted as the program's own font list makes them and unhinted as the tests' are.
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "fileio/DXFTranslator.h"

#include "../document/text/PinnedFonts.h"
#include "support/DxfTextPrefs.h"
#include "support/ScopedFontRegistry.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::string section(const std::string &name, const std::string &body)
{
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

std::string num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string styles()
{
    std::string s = "0\nTABLE\n2\nSTYLE\n";
    s += "0\nSTYLE\n2\nLIB\n3\nLiberationSans-Regular.ttf\n41\n1\n";
    s += "0\nSTYLE\n2\nWIDE\n3\nDejaVuSans.ttf\n41\n1.5\n1001\nACAD\n1000\nDejaVu Sans\n";
    s += "0\nSTYLE\n2\nSERIF\n3\nTimes.ttf\n41\n0.8\n1001\nACAD\n1000\nTimes\n";
    return s + "0\nENDTAB\n";
}

std::string drawing()
{
    std::string e;
    const char *textStyles[] = {"LIB", "WIDE", "SERIF", "STANDARD"};
    for (int i = 0; i < 160; ++i) {
        e += "0\nTEXT\n8\n0\n10\n" + num((i % 20) * 20.0) + "\n20\n" + num((i / 20) * 5.0) + "\n40\n2.5\n1\n";
        e += (i % 7 == 3 ? std::string("AVAWAY To %") + std::to_string(i) : "Part " + std::to_string(i)) + "\n";
        e += "7\n" + std::string(textStyles[i % 4]) + "\n50\n" + num((i % 4) * 30) + "\n";
        if (i % 5 == 1) // justified: the second point places it
            e += "72\n" + std::to_string(i % 3) + "\n73\n" + std::to_string(i % 4) + "\n11\n" + num(i * 0.5)
                 + "\n21\n" + num(i * 0.25) + "\n";
    }
    for (int i = 0; i < 90; ++i) {
        std::string value;
        switch (i % 3) {
        case 0:
            value = "{\\fArial|b1;Label} " + std::to_string(i) + "\\P{\\H1.5;\\fTimes|i1;second} line";
            break;
        case 1:
            value = "{\\fDejaVu Sans|i1;Wave} " + std::to_string(i) + "\\P\\W1.25;AVAWAY\\Pthird";
            break;
        default:
            value = "\\A1;{\\fLiberation Sans;Plain} " + std::to_string(i * 37) + "\\P\\Pafter a gap";
            break;
        }
        e += "0\nMTEXT\n8\n0\n10\n" + num((i % 10) * 40.0) + "\n20\n" + num(-(i / 10) * 8.0) + "\n40\n2.5\n";
        e += "71\n" + std::to_string(1 + i % 9) + "\n7\n" + std::string(textStyles[i % 4]) + "\n";
        if (i % 4 == 1)
            e += "44\n1.5\n41\n30\n";
        if (i % 6 == 2)
            e += "50\n" + num(i * 7.0) + "\n";
        if (i % 6 == 5)
            e += "11\n0.6\n21\n0.8\n";
        e += "1\n" + value + "\n";
    }
    return section("TABLES", styles()) + section("ENTITIES", e) + "0\nEOF\n";
}

class Dump
{
public:
    void text(const char *label, const QString &value)
    {
        m_bytes += label;
        m_bytes += '=';
        m_bytes += value.toUtf8();
        m_bytes += '\n';
    }
    // Floats by their bits, so that no rounding of the dump hides a change.
    void floats(const char *label, std::initializer_list<float> values)
    {
        m_bytes += label;
        for (float v : values) {
            uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            m_bytes += ' ';
            m_bytes += QByteArray::number(bits, 16);
        }
        m_bytes += '\n';
    }
    void ints(const char *label, std::initializer_list<int> values)
    {
        m_bytes += label;
        for (int v : values) {
            m_bytes += ' ';
            m_bytes += QByteArray::number(v);
        }
        m_bytes += '\n';
    }
    QByteArray digest() const { return QCryptographicHash::hash(m_bytes, QCryptographicHash::Sha1).toHex(); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

void dumpRect(Dump &d, const char *label, const Rect2 &r)
{
    d.floats(label, {r.x, r.y, r.width, r.height});
}

void dumpShape(Dump &d, TextShape &t)
{
    d.text("text", t.text);
    d.text("font", t.font.name);
    d.ints("settings", {t.alignH, t.alignV, t.bold, t.italic, t.lineCount});
    d.floats("size", {t.height, t.lineSpacing, t.letterSpacing});
    const Matrix2x3 &m = t.transform;
    d.floats("transform", {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy});
    // As the import left them, before anything else asks for the outline.
    dumpRect(d, "imported bounds", t.cachedBounds);
    dumpRect(d, "bounds", t.bounds());
    dumpRect(d, "control bounds", t.controlBounds());
    d.floats("bend handle", {t.bendHandle.x, t.bendHandle.y});
    d.ints("bend", {t.bendAvailable, t.bendActive});
    PathShape *o = t.outlinePath();
    ASSERT_NE(o, nullptr);
    d.ints("outline", {o->vertCount(), o->primCount()});
    for (const PathVertex &v : std::as_const(o->verts.items))
        d.floats("v", {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y, float(v.sm)});
    for (const PathPrimitive &p : std::as_const(o->prims.items))
        d.ints("p", {p.T, p.p0, p.p1});
}

class DxfTextDigest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefs.apply();
    }
    void TearDown() override
    {
        prefs.restore();
    }

    // A system font entry as the font list makes it: the toolkit's own hinting and kerning.
    static KFFont hinted(const QString &file, const QString &name)
    {
        KFFont e;
        const QString family = pinnedfonts::familyOf(file);
        if (family.isEmpty())
            return e;
        e.name = e.displayName = name;
        e.font = QFont(family);
        return e;
    }

    QByteArray importDigest(int *shapes)
    {
        const std::string s = drawing();
        DXFTranslator translator;
        std::unique_ptr<GroupShape> root(translator.importData(s.data(), qint64(s.size())));
        Dump d;
        *shapes = 0;
        if (root) {
            for (Shape *shape : root->leafShapes()) {
                EXPECT_EQ(shape->kind(), ShapeKind::Text);
                if (shape->kind() != ShapeKind::Text)
                    continue;
                dumpShape(d, *static_cast<TextShape *>(shape));
                ++*shapes;
            }
        }
        // Set KF_TEXT_DIGEST_DUMP to a file name to compare two builds' shapes line by line.
        const QString dumpFile = qEnvironmentVariable("KF_TEXT_DIGEST_DUMP");
        if (!dumpFile.isEmpty()) {
            QFile f(dumpFile);
            if (f.open(QIODevice::Append))
                f.write(d.bytes());
        }
        return d.digest();
    }

    testsupport::ScopedFontRegistry fonts;
    testsupport::DxfTextPrefs prefs;
};

} // namespace

TEST_F(DxfTextDigest, ImportsTheTextDrawingAsRecorded)
{
    const KFFont sans = pinnedfonts::systemFont(pinnedfonts::kLiberationSans);
    const KFFont dejaVu = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    const KFFont arial = hinted(pinnedfonts::kLiberationSans, QStringLiteral("Arial"));
    const KFFont times = hinted(pinnedfonts::kLiberationSerif, QStringLiteral("Times"));
    for (const KFFont &e : {sans, dejaVu, arial, times}) {
        if (e.name.isEmpty())
            GTEST_SKIP() << "a pinned font file is missing";
        fonts.addFont(e);
    }
    DocumentPrefs::setDefaultFontName(sans.name);

    struct Case
    {
        const char *name;
        bool mirrorX;
        bool mirrorY;
        const char *digest;
    };
    const Case cases[] = {
        {"the usual view", false, false, "09af87faaa95df18860d3603531f946a1831c4bc"},
        {"a view mirrored in X", true, false, "d2710bd533d41f497fbc59f87ee2f942cbbdb274"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        int shapes = 0;
        const QByteArray digest = importDigest(&shapes);
        EXPECT_EQ(shapes, 250);
        EXPECT_EQ(digest, QByteArray(c.digest));
    }
    DocumentPrefs::setMirror(false, false);
}
