#include "laser/gcode/CustomGCodeDialect.h"

namespace {

// In flavour-index order from 1; stored in device files, so never renamed or reordered.
const char *const kFlavorKeys[] = {"grbl",  "grbl_m3",  "grblhal", "gerbil_stm", "smoothie",
                                   "marlin", "linuxcnc", "uccnc",   "rrf",        "masso"};

static_assert(sizeof(kFlavorKeys) / sizeof(kFlavorKeys[0]) ==
              CustomGCodeDialect::kLastFlavor - CustomGCodeDialect::kFirstFlavor + 1);

} // namespace

QString CustomGCodeDialect::flavorName(int index)
{
    if (index < kFirstFlavor || index > kLastFlavor)
        return QString();
    return QLatin1String(kFlavorKeys[index - kFirstFlavor]);
}
