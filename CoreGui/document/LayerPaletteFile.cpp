#include "document/LayerPaletteFile.h"

#include <QFile>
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
    QFile file(settingsFolder + QStringLiteral("/palette.json"));
    if (!file.open(QIODevice::ReadOnly))
        return palette;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isArray())
        return palette;
    const QJsonArray entries = doc.array();
    if (entries.isEmpty() || entries.size() > kLayerSlotCount)
        return palette;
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
