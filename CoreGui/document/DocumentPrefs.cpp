#include "document/DocumentPrefs.h"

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
    return gFontRegistry;
}

void setFontRegistry(FontRegistry *registry)
{
    gFontRegistry = registry;
}

} // namespace DocumentPrefs
