#include "ui/preview/PreviewColours.h"

#include "core/AppGlobals.h"
#include "core/InterfaceTables.h"

#include <cstring>

bool previewShowBacklash = false;

namespace {

// The classic values, for a theme record that has not been loaded yet (its colours are
// invalid until the start-up loads one).
struct ClassicColour
{
    const char *role;
    QRgb value;
};
constexpr ClassicColour kClassicColours[] = {
    {kPreviewBackground, 0xffecf0f1u}, {kPreviewMove, 0xffff0000u},     {kPreviewCut, 0xff000000u},
    {kPreviewBacklash, 0xff808080u},   {kPreviewProps, 0xff00ff00u},    {kPreviewPlungeRapid, 0xffff0000u},
    {kPreviewBacklashLow, 0x80004000u}, {kPreviewBacklashHigh, 0x80ff00ffu},
};

} // namespace

QColor previewColour(const char *role)
{
    QColor colour;
    for (int i = 0; i < kWorkspaceColorRoleCount; ++i)
        if (std::strcmp(WorkspaceColorRoleNames[i], role) == 0)
            colour = appGlobals.theme.colorAt(i);
    if (colour.isValid())
        return colour;
    for (const ClassicColour &c : kClassicColours)
        if (std::strcmp(c.role, role) == 0)
            return QColor::fromRgba(c.value);
    return colour;
}

const char *previewCutRole()
{
    return previewShowBacklash ? kPreviewCut : kPreviewBacklash;
}
