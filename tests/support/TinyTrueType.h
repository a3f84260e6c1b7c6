#pragma once
// Writes a tiny TrueType font of one family: a box glyph for every character from U+0020 to
// U+024F (so font libraries count it as a Latin font), made here so that tests and benchmarks
// can install exactly the families they name without taking any font file from outside.
// FixtureFontFolder puts such fonts in a folder of their own and points fontconfig at it.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

namespace tinyttf {

inline void u16(QByteArray &b, quint32 v)
{
    b.append(static_cast<char>((v >> 8) & 0xFF));
    b.append(static_cast<char>(v & 0xFF));
}

inline void u32(QByteArray &b, quint32 v)
{
    u16(b, v >> 16);
    u16(b, v & 0xFFFF);
}

inline quint32 checksum(QByteArray data)
{
    while (data.size() % 4)
        data.append('\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4)
        sum += (quint32(quint8(data[i])) << 24) | (quint32(quint8(data[i + 1])) << 16) |
               (quint32(quint8(data[i + 2])) << 8) | quint32(quint8(data[i + 3]));
    return sum;
}

constexpr quint32 kFirstChar = 0x20;
constexpr quint32 kLastChar = 0x24F;
constexpr int kUnitsPerEm = 1000;
constexpr int kAscent = 800;
constexpr int kDescent = 200;
constexpr int kAdvance = 500;
// The box: x 50..450, y 0..700.
constexpr int kBoxLeft = 50;
constexpr int kBoxRight = 450;
constexpr int kBoxTop = 700;

inline QByteArray headTable()
{
    QByteArray b;
    u32(b, 0x00010000); // version
    u32(b, 0x00010000); // font revision
    u32(b, 0);          // checksum adjustment (nothing this font is read by checks it)
    u32(b, 0x5F0F3CF5); // magic
    u16(b, 0x000B);     // baseline at y 0, integer scaling
    u16(b, kUnitsPerEm);
    u32(b, 0); u32(b, 0); // created
    u32(b, 0); u32(b, 0); // modified
    u16(b, kBoxLeft); u16(b, 0); u16(b, kBoxRight); u16(b, kBoxTop);
    u16(b, 0); // mac style
    u16(b, 8); // lowest readable size
    u16(b, 2); // direction hint
    u16(b, 0); // short offsets in loca
    u16(b, 0); // glyph data format
    return b;
}

inline QByteArray hheaTable()
{
    QByteArray b;
    u32(b, 0x00010000);
    u16(b, kAscent);
    u16(b, quint16(-kDescent));
    u16(b, 0); // line gap
    u16(b, kAdvance);
    u16(b, 0); u16(b, 0); u16(b, kBoxRight); // min lsb, min rsb, max extent
    u16(b, 1); u16(b, 0); u16(b, 0);         // caret rise, run, offset
    for (int i = 0; i < 4; ++i)
        u16(b, 0);
    u16(b, 0); // metric data format
    u16(b, 2); // glyphs with their own metrics
    return b;
}

inline QByteArray maxpTable()
{
    QByteArray b;
    u32(b, 0x00010000);
    u16(b, 2); // glyphs
    u16(b, 4); // points
    u16(b, 1); // contours
    u16(b, 0); u16(b, 0); // composites
    u16(b, 2); // zones
    for (int i = 0; i < 8; ++i)
        u16(b, 0);
    return b;
}

inline QByteArray os2Table()
{
    QByteArray b;
    u16(b, 4);          // version
    u16(b, kAdvance);   // average width
    u16(b, 400);        // weight: regular
    u16(b, 5);          // width: medium
    u16(b, 0);          // embedding: installable
    for (int v : {650, 600, 0, 75, 650, 600, 0, 350, 50, 300})
        u16(b, quint16(v)); // sub- and superscripts, strike-out
    u16(b, 0);          // family class
    b.append(QByteArray(10, '\0')); // panose
    u32(b, 0xF); u32(b, 0); u32(b, 0); u32(b, 0); // Basic Latin to Latin Extended-B
    b.append("KFTT", 4);
    u16(b, 0x40);       // regular
    u16(b, kFirstChar);
    u16(b, kLastChar);
    u16(b, kAscent); u16(b, quint16(-kDescent)); u16(b, 0); // typographic metrics
    u16(b, kAscent); u16(b, kDescent);                      // Windows metrics
    u32(b, 1); u32(b, 0); // code page Latin 1
    u16(b, 500); u16(b, kBoxTop); // x height, cap height
    u16(b, 0); u16(b, 0x20); u16(b, 0);
    return b;
}

inline QByteArray hmtxTable()
{
    QByteArray b;
    u16(b, kAdvance); u16(b, 0);
    u16(b, kAdvance); u16(b, kBoxLeft);
    return b;
}

// Glyph 0 is empty; glyph 1 is the box.
inline QByteArray glyfTable()
{
    QByteArray b;
    u16(b, 1); // contours
    u16(b, kBoxLeft); u16(b, 0); u16(b, kBoxRight); u16(b, kBoxTop);
    u16(b, 3); // last point of the contour
    u16(b, 0); // no instructions
    for (int i = 0; i < 4; ++i)
        b.append('\x01'); // on the curve, both coordinates as 16-bit deltas
    for (int dx : {kBoxLeft, 0, kBoxRight - kBoxLeft, 0})
        u16(b, quint16(dx));
    for (int dy : {0, kBoxTop, 0, -kBoxTop})
        u16(b, quint16(dy));
    return b;
}

inline QByteArray locaTable(int glyphBytes)
{
    QByteArray b;
    u16(b, 0);
    u16(b, 0);
    u16(b, glyphBytes / 2);
    return b;
}

// Format 4: one segment sending every character of the range to the box, and the closing one.
inline QByteArray cmapTable()
{
    QByteArray sub;
    const quint32 chars = kLastChar - kFirstChar + 1;
    u16(sub, 4);
    u16(sub, 16 + 8 + 2 * chars); // length
    u16(sub, 0);                  // language
    u16(sub, 4); u16(sub, 4); u16(sub, 1); u16(sub, 0); // two segments
    u16(sub, kLastChar); u16(sub, 0xFFFF); // end codes
    u16(sub, 0);                           // pad
    u16(sub, kFirstChar); u16(sub, 0xFFFF); // start codes
    u16(sub, 0); u16(sub, 1);               // deltas
    u16(sub, 4); u16(sub, 0);               // range offsets: the first into the glyph ids
    for (quint32 i = 0; i < chars; ++i)
        u16(sub, 1);
    QByteArray b;
    u16(b, 0);
    u16(b, 1);
    u16(b, 3); u16(b, 1); u32(b, 12); // Windows, Unicode BMP
    return b + sub;
}

inline QByteArray nameTable(const QString &family)
{
    QString postscript = family;
    postscript.remove(QLatin1Char(' '));
    const QList<QPair<int, QString>> names = {
        {1, family}, {2, QStringLiteral("Regular")}, {3, family + QStringLiteral(" Regular")},
        {4, family}, {6, postscript}};
    QByteArray strings;
    QByteArray records;
    for (const auto &n : names) {
        QByteArray utf16;
        for (QChar c : n.second)
            u16(utf16, c.unicode());
        u16(records, 3); u16(records, 1); u16(records, 0x409); u16(records, n.first);
        u16(records, utf16.size()); u16(records, strings.size());
        strings += utf16;
    }
    QByteArray b;
    u16(b, 0);
    u16(b, names.size());
    u16(b, 6 + records.size());
    return b + records + strings;
}

inline QByteArray postTable()
{
    QByteArray b;
    u32(b, 0x00030000);
    u32(b, 0);
    u16(b, quint16(-100)); u16(b, 50);
    for (int i = 0; i < 5; ++i)
        u32(b, 0);
    return b;
}

} // namespace tinyttf

inline QByteArray tinyTrueTypeFont(const QString &family)
{
    using namespace tinyttf;
    const QByteArray glyf = glyfTable();
    const QList<QPair<QByteArray, QByteArray>> tables = {
        {"OS/2", os2Table()}, {"cmap", cmapTable()}, {"glyf", glyf},
        {"head", headTable()}, {"hhea", hheaTable()}, {"hmtx", hmtxTable()},
        {"loca", locaTable(static_cast<int>(glyf.size()))}, {"maxp", maxpTable()},
        {"name", nameTable(family)}, {"post", postTable()}};
    QByteArray out;
    u32(out, 0x00010000);
    u16(out, tables.size());
    u16(out, 128); u16(out, 3); u16(out, tables.size() * 16 - 128); // for 10 tables
    quint32 offset = 12 + 16 * tables.size();
    QByteArray body;
    for (const auto &t : tables) {
        out.append(t.first);
        u32(out, checksum(t.second));
        u32(out, offset + body.size());
        u32(out, t.second.size());
        body += t.second;
        while (body.size() % 4)
            body.append('\0');
    }
    return out + body;
}

// A folder of tiny fonts and a fontconfig file that lists that folder alone. Point
// FONTCONFIG_FILE at configFile() before the application reads its fonts, so the program
// sees these families and none of the machine's.
class FixtureFontFolder
{
public:
    explicit FixtureFontFolder(const QStringList &families)
    {
        const QString fonts = dir.filePath(QStringLiteral("fonts"));
        QDir().mkpath(fonts);
        int n = 0;
        for (const QString &family : families) {
            QFile f(QStringLiteral("%1/font%2.ttf").arg(fonts).arg(n++, 4, 10, QLatin1Char('0')));
            if (!f.open(QIODevice::WriteOnly) || f.write(tinyTrueTypeFont(family)) < 0)
                return;
        }
        QFile conf(configFile());
        if (!conf.open(QIODevice::WriteOnly))
            return;
        conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                  "<fontconfig>\n  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n</fontconfig>\n")
                       .arg(fonts, dir.filePath(QStringLiteral("cache")))
                       .toUtf8());
        m_ok = true;
    }

    bool ok() const { return m_ok; }
    QString configFile() const { return dir.filePath(QStringLiteral("fonts.conf")); }

private:
    QTemporaryDir dir;
    bool m_ok = false;
};

} // namespace testsupport
