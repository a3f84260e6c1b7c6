#include "document/text/ShxFont.h"

#include "core/SafeFileRead.h"

#include <QDebug>
#include <QFileInfo>

namespace {
// The largest SHX fonts (the big CJK ones) are a few MB.
constexpr qint64 kMaxShxFontBytes = qint64(16) << 20;
} // namespace

bool ShxFont::load(const QString &filePath)
{
    path = filePath;
    baseName = QFileInfo(filePath).completeBaseName();
    // Read at every start from the folder the preferences name: only a regular file within the
    // bound. A refused file reads as empty and is refused below.
    QByteArray data;
    const FileReadResult read = readRegularFile(filePath, kMaxShxFontBytes, data);
    if (!read.ok())
        qWarning().noquote() << "SHX font" << filePath << "not read:" << read.reason;
    if (!renderer.parse(data))
        return false;
    displayName = renderer.description();
    height = (renderer.capHeight() + renderer.descent()) * renderer.scale();
    return true;
}
