#pragma once
// Writes small SHX font files of the three kinds for tests, so no font file of unclear origin
// has to be committed.

#include <QByteArray>
#include <QList>
#include <QString>

namespace shxtest {

struct ShapeDef
{
    quint16 code = 0;
    QByteArray name;    // written before the program, followed by a 0 byte
    QByteArray program; // glyph program bytes (no trailing 0 is added)
};

inline void putU16(QByteArray &b, quint16 v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

inline void putU32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline QByteArray definition(const ShapeDef &d)
{
    return d.name + QByteArray(1, '\0') + d.program;
}

// Four information bytes of shape 0: above, below, modes, end.
inline QByteArray shapesInfo() { return QByteArray("\x15\x06\x00\x00", 4); }

// A shapes 1.0 (or 1.1) file; with a description, shape 0 comes first.
inline QByteArray shapesFile(const QString &description, const QList<ShapeDef> &defs,
                             bool version11 = false)
{
    QList<QPair<quint16, QByteArray>> items;
    if (!description.isNull())
        items.append({0, description.toUtf8() + QByteArray(1, '\0') + shapesInfo()});
    for (const ShapeDef &d : defs)
        items.append({d.code, definition(d)});

    QByteArray b(version11 ? "AutoCAD-86 shapes 1.1\r\n\x1a" : "AutoCAD-86 shapes 1.0\r\n\x1a");
    quint16 first = 0xFFFF;
    quint16 last = 0;
    for (const auto &it : items) {
        first = qMin(first, it.first);
        last = qMax(last, it.first);
    }
    putU16(b, first);
    putU16(b, last);
    putU16(b, static_cast<quint16>(items.size()));
    for (const auto &it : items) {
        putU16(b, it.first);
        putU16(b, static_cast<quint16>(it.second.size()));
    }
    for (const auto &it : items)
        b.append(it.second);
    b.append("EOF");
    return b;
}

// A bigfont 1.0 file with one escape range; its index starts with the information shape 0.
inline QByteArray bigFontFile(const QList<ShapeDef> &defs, bool emptyEntry = false)
{
    QList<QPair<quint16, QByteArray>> items;
    items.append({0, QByteArray("big\0", 4) + QByteArray("\x15\x06\x00\x00", 4)});
    for (const ShapeDef &d : defs)
        items.append({d.code, definition(d)});

    QByteArray b("AutoCAD-86 bigfont 1.0\r\n\x1a");
    const int entries = static_cast<int>(items.size()) + (emptyEntry ? 1 : 0);
    putU16(b, static_cast<quint16>(items.size()));
    putU16(b, static_cast<quint16>(entries));
    putU16(b, 1);
    putU16(b, 0x81);
    putU16(b, 0xFE);
    const quint32 dataStart = static_cast<quint32>(b.size() + 8 * entries);
    quint32 offset = dataStart;
    for (int i = 0; i < items.size(); ++i) {
        putU16(b, items[i].first);
        putU16(b, static_cast<quint16>(items[i].second.size()));
        putU32(b, offset);
        offset += static_cast<quint32>(items[i].second.size());
        if (i == 0 && emptyEntry) { // an unused slot, as real files have
            putU16(b, 0);
            putU16(b, 0);
            putU32(b, 0);
        }
    }
    for (const auto &it : items)
        b.append(it.second);
    return b;
}

// A unifont 1.0 file: the information record, then one record per shape.
inline QByteArray uniFontFile(const QString &description, const QList<ShapeDef> &defs)
{
    QByteArray b("AutoCAD-86 unifont 1.0\r\n\x1a");
    putU32(b, static_cast<quint32>(defs.size() + 1));
    const QByteArray desc = description.toLatin1();
    putU16(b, static_cast<quint16>(desc.size() + 1 + 6));
    b.append(desc);
    b.append('\0');
    b.append(QByteArray("\x15\x06\x00\x00\x00\x00", 6));
    for (const ShapeDef &d : defs) {
        const QByteArray def = definition(d);
        putU16(b, d.code);
        putU16(b, static_cast<quint16>(def.size()));
        b.append(def);
    }
    return b;
}

// A plain "X" 20 units high and 10 wide with an advance of 14, so metrics are easy to read.
inline ShapeDef plainX()
{
    return {'X', "KX",
            QByteArray("\x08\x0a\x14" "\x02\x08\xf6\x00" "\x01\x08\x0a\xec" "\x02\x08\x04\x00", 14)};
}

} // namespace shxtest
