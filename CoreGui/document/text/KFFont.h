#pragma once
// One font of either kind, system (through QFont) or SHX (through its renderer), as the font
// lists show it and as a text shape embeds it. A value type: copies share the SHX glyph table.

#include "document/text/ShxRenderer.h"

#include <QFont>
#include <QString>

enum FontFlag : quint32 {
    FontIsShx = 0x2,
    FontIsSingleLine = 0x4, // a system font whose family begins with "SLF-"
    FontIsHidden = 0x80,    // listed in the preferences' "FontsHidden"
};

class KFFont
{
public:
    quint32 flags = 0;   // stored in project files as "FontFlags"
    QString displayName; // family, or the SHX description (the base name when that is empty)
    QString name;        // family, or the SHX file's base name; the registry keys on it
    QFont font;          // a default QFont for an SHX font
    ShxRenderer shx;     // empty for a system font

    bool isShx() const { return (flags & FontIsShx) != 0; }

    // SHX: the renderer's size (n <= 0 changes nothing). System: QFont::setPixelSize.
    void setPixelSize(int n);
    // System: QFont::setLetterSpacing; both kinds: the renderer's spacing.
    void setLetterSpacing(QFont::SpacingType type, double spacing);
    // System fonts only.
    void setBold(bool bold);
    // System: the QFont's style; both kinds: the renderer's shear.
    void setItalic(bool italic);
};
