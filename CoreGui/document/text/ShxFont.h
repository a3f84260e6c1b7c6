#pragma once
// One font of the SHX font library: the loaded renderer with the file it came from.
// Owned by ShxFontLibrary.

#include "document/text/ShxRenderer.h"

#include <QString>

class ShxFont
{
public:
    QString displayName; // the description stored in the font file
    QString path;
    QString baseName;    // file name without its extension (QFileInfo::completeBaseName)
    ShxRenderer renderer;
    float height = 0.0f; // (capHeight + descent) × scale when the font was loaded

    // Reads and parses `path`; false when the file is unreadable or no supported font.
    bool load(const QString &path);
};
