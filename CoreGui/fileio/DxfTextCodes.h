#pragma once
// The inline formatting codes of DXF texts ("\f" fonts, "\c" colours, "\H" heights and the
// rest): read where the import uses them, removed where it does not. Free functions on plain
// strings, shared by the MTEXT, TEXT and ATTRIB readers.

#include <QString>

class QColor;

// Removes every "\f...;" font code (and the braces of a text that is one group); the first
// code reports its font name, when it names one, and its bold and italic parts.
void parseFontCodes(QString &text, QString &fontName, bool &bold, bool &italic);

// Replaces each "{...}" group by its text without its font codes; only the first group reports
// into fontName, bold and italic. Without a group the whole text goes through parseFontCodes.
// False, with the text as it was left, when the groups would cost more work than any
// drawing's text needs (nested braces by the hundred thousand).
bool replaceFontGroups(QString &text, QString &fontName, bool &bold, bool &italic);

// The first "\c<number>;" code, 0xBBGGRR, becomes the colour.
void applyTextColorCode(const QString &text, QColor &colour);

// The first "\H<number>;" code; false for a relative height ("x" at its end) or no number.
bool textHeightCode(const QString &text, float &height);

// The first code of that letter whose value up to ";" is a finite number.
bool textCodeNumber(const QString &text, QChar code, double &value);

// Removes every occurrence of the code: the toggles (O o L l K k X) as their two characters,
// the others through the next ";" or to the end of the text.
void stripTextCode(QChar code, QString &text);

// 0 left, 1 centred, 2 right from the paragraph codes producers write; -1 when none is found.
int mtextParagraphAlignment(const QString &text);
