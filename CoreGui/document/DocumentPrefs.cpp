#include "document/DocumentPrefs.h"

#include "document/text/FontRegistry.h"

namespace {
bool gImageCacheOn = true;
FontRegistry *gFontRegistry = nullptr;
QString &defaultFont()
{
    static QString name;
    return name;
}
} // namespace

namespace DocumentPrefs {

bool imageCacheOn()
{
    return gImageCacheOn;
}

void setImageCacheOn(bool on)
{
    gImageCacheOn = on;
}

QString defaultFontName()
{
    return defaultFont();
}

void setDefaultFontName(const QString &name)
{
    defaultFont() = name;
}

FontRegistry *fontRegistry()
{
    return gFontRegistry ? gFontRegistry : globalFontRegistry;
}

void setFontRegistry(FontRegistry *registry)
{
    gFontRegistry = registry;
}

} // namespace DocumentPrefs
