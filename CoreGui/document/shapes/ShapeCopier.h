#pragma once
// The deep copy of a list of shapes that keeps texts on their paths and images on their crop
// shapes among the copies (duplicate, paste, the art library, arrays, copy along a path).
// Lives for one operation; the copies belong to its caller, and the copier deletes them only
// when that caller asks (deleteCopies).

#include <QList>
#include <QMap>

#include <cstdint>

class CloneObserver;
class LaserDocument;
class Shape;

class ShapeCopier
{
public:
    // Empty lists; document = the current document.
    ShapeCopier();

    // Deep-copies the shapes (and the partners they need) into copies, in list order, and
    // fills the index, the flat list and the link pairs. A copied array runs over copies of
    // its sources, each copied once, listed or not (those not listed come last in copies).
    // serialStep 0 leaves serials alone.
    void copyShapes(const QList<Shape *> &shapes, int serialStep);
    void copyShape(Shape *shape, int serialStep);
    // Links the copied texts and images to their copied partners.
    void relinkCopies();
    // Records the copied links in the document's link map, once the copies are in it.
    void registerLinks();
    // Takes the copied texts and images out of the document's link map (undo of a paste).
    void removeFromDocument();
    // For the caller that owns the copies: takes their pairs out of the link map, with
    // takeOutOfDocument takes the copies out of the document too, deletes them and empties
    // the copier.
    void deleteCopies(bool takeOutOfDocument);

    QList<Shape *> copies; // top-level copies, in list order
    // Its link map and shared pools take the copies; null: links are not recorded and paths
    // not pooled.
    LaserDocument *document = nullptr;
    QMap<Shape *, int32_t> sourceIndex; // source (group members too) -> its copy in flatCopies
    QList<Shape *> flatCopies;          // every copy, group members before their group
    QList<Shape *> linkedCopies;        // copies of texts and images that use a partner
    QList<Shape *> partnerCopies;       // the copy of each one's partner, same positions
    CloneObserver *observer = nullptr;  // handed to every clone; may be null

private:
    void numberShape(Shape *s, int32_t &count);
    // Gives each copied array the copies of its sources and ties them to it.
    void pointArrayCopiesAtSourceCopies();
    void collectPairs(Shape *s);
    // Pairs before this one have been relinked; relinking them again would change nothing.
    qsizetype relinkedPairs = 0;
};
