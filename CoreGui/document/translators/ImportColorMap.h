#pragma once
// The colours of one import and the shapes filed under each, from which the shapes get their
// cut layers once the importer is done. Every Translator holds one; it never owns the shapes.
// While an import runs, each filed shape's `tag` holds its colour group's index + 1.

#include <QHash>
#include <QList>

#include <cstdint>

class QColor;
class Shape;

// One colour of the import and the shapes filed under it, in filing order.
struct ImportColorGroup
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    int32_t layerIndex = -1; // palette index 0-31, -1 for none
    QList<Shape *> shapes;   // not owned
};

class ImportColorMap
{
public:
    // Files the shape under its colour; a colour seen for the first time opens a group that
    // starts on the nearest matching layer slot.
    void addShape(const QColor &colour, Shape *shape);
    // Takes a discarded shape out, given the colour it was filed under. The pointer is only
    // compared, so the importer may already have deleted the shape.
    void moveShape(const QColor &colour, Shape *shape);
    // Takes a shape out by the shape alone.
    void removeShape(Shape *shape);
    // Files every leaf of a copied tree under the group its source was filed in, which the
    // copy's tag still names; leaves whose source was not filed stay out.
    void addCopiedShape(Shape *copy);

    // Groups in order of first appearance; read them again after the map changes.
    const QList<ImportColorGroup> &groups() const;
    // Where assignImportLayers records the layer index it settled on.
    void setGroupLayer(int32_t group, int32_t layerIndex);
    // The group the shape is filed in, -1 when it is not filed.
    int32_t groupOf(const Shape *shape) const;

private:
    struct Filing
    {
        int32_t group = -1;
        int32_t position = 0; // in the group's list, while m_positionsKnown is set
    };

    // Takes the filed shape out of its group and the shape index.
    void takeOut(QHash<const Shape *, Filing>::iterator filed);
    // Takes the first occurrence of the shape out of the group's list.
    void takeOutFirst(int32_t group, const Shape *shape);
    // From now on shapes may sit in several places.
    void giveUpUniqueness();
    // Drops the holes that discarded shapes left; the positions behind them are lost.
    void closeHoles() const;

    QHash<uint32_t, int32_t> m_colourIndex; // opaque 0xAARRGGBB -> group
    QHash<const Shape *, Filing> m_shapeIndex;
    // Discarding must not cost a search through a group of many thousand shapes: a discarded
    // shape leaves a null hole at its known position, and the holes close when the groups
    // are read.
    mutable QList<ImportColorGroup> m_groups;
    mutable qsizetype m_holes = 0;
    mutable bool m_positionsKnown = true;
    // Set while every shape sits in at most one group, once, and the shape index names that
    // group. Cleared for good when an importer files a shape twice or names a colour other
    // than the one it filed under; from then on a discard takes the first occurrence.
    bool m_shapesUnique = true;
};

// Gives every filed shape its cut layer (bitmaps the image layer of the same index) and puts
// its tag back to 0. Colours that found no slot of their own take a free one; when none is
// left they share the layer given last.
void assignImportLayers(ImportColorMap &map);
