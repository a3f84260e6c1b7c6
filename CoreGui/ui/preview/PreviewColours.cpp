#include "ui/preview/PreviewColours.h"

#include "core/AppGlobals.h"
#include "core/InterfaceTables.h"

#include <cstring>

bool previewShowBacklash = false;

QColor previewColour(const char *role)
{
    for (int i = 0; i < kWorkspaceColorRoleCount; ++i)
        if (std::strcmp(WorkspaceColorRoleNames[i], role) == 0)
            return appGlobals.theme.colorAt(i);
    return {};
}

const char *previewCutRole()
{
    return previewShowBacklash ? kPreviewCut : kPreviewBacklash;
}
