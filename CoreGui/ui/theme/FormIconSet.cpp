#include "ui/theme/FormIconSet.h"

#include <QDebug>
#include <QPixmapCache>
#include <QResource>

// The bundle of resources/formicons/dark, embedded at build time (CoreGui/CMakeLists.txt).
extern const unsigned char kfDarkFormIcons[];

namespace {
bool darkInUse = false;
}

// The compiled-in light set. Outside any namespace, as the resource macros require.
static void registerLightSet()
{
    Q_INIT_RESOURCE(kerfora_form_icons);
}

static void unregisterLightSet()
{
    Q_CLEANUP_RESOURCE(kerfora_form_icons);
}

bool useDarkFormIcons(bool dark)
{
    if (dark == darkInUse)
        return true;
    // The first registered set that has a name answers for it, so the light one steps aside.
    if (dark) {
        unregisterLightSet();
        if (!QResource::registerResource(kfDarkFormIcons)) {
            qWarning().noquote() << "Theme: the dark window pictures did not register";
            registerLightSet();
            return false;
        }
    } else {
        QResource::unregisterResource(kfDarkFormIcons);
        registerLightSet();
    }
    darkInUse = dark;
    // Pixmaps loaded by name (style sheets, labels) are cached by that name.
    QPixmapCache::clear();
    return true;
}

bool darkFormIconsInUse()
{
    return darkInUse;
}
