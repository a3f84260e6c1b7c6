#include "document/text/ShxFont.h"

#include "core/SafeFileRead.h"

#include <QDebug>
#include <QFileInfo>

bool ShxFont::load(const QString &filePath)
{
    path = filePath;
    baseName = QFileInfo(filePath).completeBaseName();
    // Only a regular file within the bound is read: a huge file in the font folder never
    // fills the memory at start-up.
    QByteArray data;
    const FileReadResult read = readRegularFile(filePath, kMaxFontFileBytes, data);
    if (!read.ok()) {
        qDebug().noquote() << "SHX font" << filePath << "not read:" << read.reason;
        return false;
    }
    if (!renderer.parse(data)) {
        qDebug().noquote() << "SHX font" << filePath << "is not a font that can be read";
        return false;
    }
    displayName = renderer.description();
    height = (renderer.capHeight() + renderer.descent()) * renderer.scale();
    return true;
}
