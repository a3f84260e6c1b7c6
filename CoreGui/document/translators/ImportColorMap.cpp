#include "document/translators/ImportColorMap.h"

#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LayerColorMatch.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"

#include <QColor>

#include <array>

namespace {

// Where colours without a layer of their own go when no free layer was handed out: the
// last colour layer.
constexpr int32_t kDefaultFallbackLayer = kColourLayerCount - 1;

constexpr uint64_t slotBit(int32_t index)
{
    return uint64_t(1) << index;
}

uint32_t opaqueRgb(const QColor &colour)
{
    return colour.rgb(); // alpha is always 255 here
}

void giveLayer(const ImportColorGroup &group, int32_t layerIndex)
{
    for (Shape *shape : group.shapes) {
        shape->cutSetting = cutSettingAt(layerIndex, shape->kind() == ShapeKind::Bitmap);
        shape->tag = 0;
    }
}

} // namespace

void ImportColorMap::addShape(const QColor &colour, Shape *shape)
{
    const uint32_t rgb = opaqueRgb(colour);
    auto found = m_colourIndex.constFind(rgb);
    int32_t g = 0;
    if (found != m_colourIndex.constEnd()) {
        g = found.value();
    } else {
        g = int32_t(m_groups.size());
        ImportColorGroup group;
        group.red = uint8_t(colour.red());
        group.green = uint8_t(colour.green());
        group.blue = uint8_t(colour.blue());
        group.layerIndex = nearestLayerColor(colour, DocumentPrefs::matchToolLayerColors());
        m_groups.append(group);
        m_colourIndex.insert(rgb, g);
    }
    Filing &filing = m_shapeIndex[shape];
    if (filing.group != -1)
        giveUpUniqueness();
    QList<Shape *> &shapes = m_groups[g].shapes;
    filing = Filing{g, int32_t(shapes.size())};
    shapes.append(shape);
    shape->tag = uintptr_t(g) + 1;
}

void ImportColorMap::moveShape(const QColor &colour, Shape *shape)
{
    auto found = m_colourIndex.constFind(opaqueRgb(colour));
    const int32_t g = found != m_colourIndex.constEnd() ? found.value() : -1;
    auto filed = m_shapeIndex.find(shape);
    if (!m_shapesUnique) {
        if (g != -1)
            takeOutFirst(g, shape);
        if (filed != m_shapeIndex.end())
            m_shapeIndex.erase(filed);
        return;
    }
    // While shapes are unique, one missing from the index is in no group at all.
    if (filed == m_shapeIndex.end())
        return;
    if (filed.value().group == g) {
        takeOut(filed);
        return;
    }
    // Filed under another colour: that group keeps the shape, the index forgets it.
    giveUpUniqueness();
    m_shapeIndex.remove(shape);
}

void ImportColorMap::removeShape(Shape *shape)
{
    auto filed = m_shapeIndex.find(shape);
    if (filed == m_shapeIndex.end())
        return;
    if (m_shapesUnique) {
        takeOut(filed);
        return;
    }
    takeOutFirst(filed.value().group, shape);
    m_shapeIndex.erase(filed);
}

void ImportColorMap::addCopiedShape(Shape *copy)
{
    if (copy->kind() == ShapeKind::Group) {
        for (Shape *child = static_cast<GroupShape *>(copy)->firstChild(); child; child = child->nextShape())
            addCopiedShape(child);
        return;
    }
    if (copy->tag == 0 || copy->tag > uintptr_t(m_groups.size()))
        return;
    const auto g = int32_t(copy->tag - 1);
    Filing &filing = m_shapeIndex[copy];
    if (filing.group != -1)
        giveUpUniqueness();
    QList<Shape *> &shapes = m_groups[g].shapes;
    filing = Filing{g, int32_t(shapes.size())};
    shapes.append(copy);
}

const QList<ImportColorGroup> &ImportColorMap::groups() const
{
    closeHoles();
    return m_groups;
}

void ImportColorMap::setGroupLayer(int32_t group, int32_t layerIndex)
{
    m_groups[group].layerIndex = layerIndex;
}

int32_t ImportColorMap::groupOf(const Shape *shape) const
{
    return m_shapeIndex.value(shape).group;
}

void ImportColorMap::takeOut(QHash<const Shape *, Filing>::iterator filed)
{
    const Shape *shape = filed.key();
    const Filing filing = filed.value();
    m_shapeIndex.erase(filed);
    QList<Shape *> &shapes = m_groups[filing.group].shapes;
    if (m_positionsKnown) {
        shapes[filing.position] = nullptr;
        ++m_holes;
        return;
    }
    // The only occurrence; importers mostly discard what they filed last.
    for (qsizetype i = shapes.size() - 1; i >= 0; --i) {
        if (shapes[i] == shape) {
            shapes.remove(i);
            return;
        }
    }
}

void ImportColorMap::takeOutFirst(int32_t group, const Shape *shape)
{
    m_groups[group].shapes.removeOne(shape);
}

void ImportColorMap::giveUpUniqueness()
{
    closeHoles();
    m_shapesUnique = false;
}

void ImportColorMap::closeHoles() const
{
    if (m_holes == 0)
        return;
    // Renumbering every shape behind a hole would cost a hash update each; the lists are
    // read about once per import, after which a discard looks for its shape instead.
    for (ImportColorGroup &group : m_groups)
        group.shapes.removeAll(static_cast<Shape *>(nullptr));
    m_holes = 0;
    m_positionsKnown = false;
}

void assignImportLayers(ImportColorMap &map)
{
    const QList<ImportColorGroup> &groups = map.groups();

    // Without tool matching the tool slots count as taken from the start, so neither the
    // nearest-colour search nor the free list can hand them out.
    std::array<bool, kLayerSlotCount> used{};
    int32_t usable = kLayerSlotCount;
    uint64_t taken = 0;
    if (!DocumentPrefs::matchToolLayerColors()) {
        usable = kColourLayerCount;
        taken = slotBit(kFirstToolSlot) | slotBit(kFirstToolSlot + 1);
    }

    const int32_t groupCount = int32_t(groups.size());
    // The first colour that chose a slot keeps it; later colours on the same slot look again.
    for (int32_t g = 0; g < groupCount; ++g) {
        const int32_t index = groups[g].layerIndex;
        if (index < 0 || index >= usable || used[size_t(index)]) {
            map.setGroupLayer(g, -1);
            continue;
        }
        used[size_t(index)] = true;
        taken |= slotBit(index);
    }

    QList<int32_t> freeSlots;
    for (int32_t i = 0; i < usable; ++i) {
        if (!used[size_t(i)])
            freeSlots.append(i);
    }
    qsizetype freeCount = freeSlots.size();

    for (const ImportColorGroup &group : groups) {
        if (group.layerIndex != -1)
            giveLayer(group, group.layerIndex);
    }

    int32_t fallback = kDefaultFallbackLayer;
    for (int32_t g = 0; g < groupCount; ++g) {
        const ImportColorGroup &group = groups[g];
        if (group.layerIndex != -1)
            continue;
        if (freeCount > 0) {
            int32_t u = nearestLayerColorExcluding(QColor(group.red, group.green, group.blue), taken);
            if (u == -1)
                u = freeSlots.takeFirst();
            else
                freeSlots.removeOne(u);
            map.setGroupLayer(g, u);
            taken |= slotBit(u);
            --freeCount;
            fallback = u;
        }
        giveLayer(group, fallback);
    }
}
