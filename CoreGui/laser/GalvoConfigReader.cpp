/*
 * Keeps one process-wide table from device type to reader factory, filled by
 * registerGalvoConfigReader and searched by makeGalvoConfigReader.
 */
#include "laser/GalvoConfigReader.h"

#include <QHash>

namespace {

// GUI thread only, like the wizard that asks it.
QHash<QString, GalvoConfigReaderFactory> &readerFactories()
{
    // Built on first use, so registration may come at any point of start-up.
    static QHash<QString, GalvoConfigReaderFactory> factories;
    return factories;
}

} // namespace

void registerGalvoConfigReader(const QString &deviceType, GalvoConfigReaderFactory factory)
{
    // Registering a type again replaces its factory.
    if (factory)
        readerFactories().insert(deviceType, std::move(factory));
    else
        readerFactories().remove(deviceType);
}

std::unique_ptr<GalvoConfigReader> makeGalvoConfigReader(const QString &deviceType)
{
    const auto found = readerFactories().constFind(deviceType);
    if (found == readerFactories().constEnd())
        return nullptr;
    return found.value()();
}
