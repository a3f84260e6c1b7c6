#include "document/text/ShxFont.h"

#include <QFile>
#include <QFileInfo>

bool ShxFont::load(const QString &filePath)
{
    path = filePath;
    baseName = QFileInfo(filePath).completeBaseName();
    QByteArray data;
    QFile f(filePath);
    if (f.open(QIODevice::ReadOnly))
        data = f.readAll(); // an unreadable file reads as empty and is refused below
    if (!renderer.parse(data))
        return false;
    displayName = renderer.description();
    height = (renderer.capHeight() + renderer.descent()) * renderer.scale();
    return true;
}
