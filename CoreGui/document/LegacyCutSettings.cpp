/*
 * Walks a shape list depth first and switches tabs on by layer, not by shape: once one shape has
 * qualified its layer, later shapes on that layer are passed over.
 */
#include "document/LegacyCutSettings.h"

#include "core/MinList.h"
#include "document/CutSetting.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"

void fixLegacyCutSettings(LaserDocument *document, const MinList &shapes)
{
    for (MinNode *n = shapes.head; n; n = n->next) {
        Shape *shape = static_cast<Shape *>(n);
        if (shape->kind() == ShapeKind::Group) {
            fixLegacyCutSettings(document, static_cast<GroupShape *>(shape)->children);
            continue;
        }
        CutSetting *layer = shape->cutSetting;
        if (!layer || layer->anySubLayerHasTabs())
            continue;
        // Files of that age knew only the first tab list.
        const bool automatic = !shape->hasState(ShapeState::tabsManual1);
        // An automatic shape qualifies even without a tab point of its own.
        if (automatic || !shape->tabs1.isEmpty())
            layer->setTabsEnabled(true);
    }
}
