#include "document/LayerPaletteFile.h"

#include "core/SettingsFileReport.h"

#include <QCoreApplication>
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
    // The program never writes the file, so a broken one stays where it is.
    const auto refused = [&file, &palette] {
        SettingsFileReport::instance().add(
            {file.fileName(), false, QCoreApplication::translate("LayerPaletteFile", "the built-in layer colours"),
             file.fileName()});
        return palette;
    };
    if (!file.exists())
        return palette;
    if (!file.open(QIODevice::ReadOnly))
        return refused();
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isArray())
        return refused();
    const QJsonArray entries = doc.array();
    if (entries.isEmpty() || entries.size() > kLayerSlotCount)
        return refused();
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
