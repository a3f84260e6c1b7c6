#include "document/LayerPaletteFile.h"

#include "core/SafeFileRead.h"
#include "core/SettingsFileReport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

LayerPalette defaultLayerPalette()
{
    LayerPalette palette{};
    for (int32_t i = 0; i < kLayerSlotCount; ++i)
        palette[size_t(i)] = defaultLayerColour(i);
    return palette;
}

LayerPalette readLayerPalette(const QString &settingsFolder)
{
    LayerPalette palette = defaultLayerPalette();
    const QString path = settingsFolder + QStringLiteral("/palette.json");
    // The program never writes the file, so a broken one stays where it is.
    const auto refused = [&path, &palette](const QString &reason) {
        SettingsFileReport::instance().add(
            {path, false, QCoreApplication::translate("LayerPaletteFile", "the built-in layer colours"), path,
             reason});
        return palette;
    };
    // Only a regular file within the bound: a FIFO or a device must not hold up the start.
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (read.refusal == FileReadRefusal::Missing)
        return palette;
    if (!read.ok())
        return refused(read.reason);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isArray())
        return refused(QString());
    const QJsonArray entries = doc.array();
    if (entries.isEmpty() || entries.size() > kLayerSlotCount)
        return refused(QString());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonValue entry = entries.at(i);
        if (!entry.isString())
            continue;
        bool ok = false;
        const uint32_t rgb = entry.toString().toUInt(&ok, 16);
        // The alpha is always opaque, so only the colour digits count.
        if (ok)
            palette[size_t(i)] = rgb & 0xFFFFFFu;
    }
    return palette;
}
