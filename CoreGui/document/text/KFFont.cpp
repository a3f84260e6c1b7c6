/*
 * Each setter passes the change to the QFont, the SHX renderer or both, so a system font's
 * renderer also receives its spacing and italic state, though not its size.
 */
#include "document/text/KFFont.h"

void KFFont::setPixelSize(int n)
{
    if (isShx())
        shx.setSize(n);
    else
        font.setPixelSize(n);
}

void KFFont::setLetterSpacing(QFont::SpacingType type, double spacing)
{
    if (!isShx())
        font.setLetterSpacing(type, spacing);
    shx.setLetterSpacing(static_cast<float>(spacing));
}

void KFFont::setBold(bool bold)
{
    if (!isShx())
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
}

void KFFont::setItalic(bool italic)
{
    if (!isShx())
        font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    shx.setItalic(italic);
}
