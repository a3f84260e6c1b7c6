#pragma once
// The deep copy of a list of shapes that keeps texts on their paths and images on their crop
// shapes among the copies (duplicate, paste, the art library, arrays, copy along a path).
// Lives for one operation; the copies belong to its caller, the copier never deletes them.

#include <QList>
#include <QMap>

#include <cstdint>

class CloneObserver;
class LaserDocument;
class Shape;

class ShapeCopier
{
public:
    // What the copier needs of the kinds that keep a partner pointer or a serial offset in
    // their own data (texts, bitmaps, barcodes). Each such kind installs its hooks once; a
    // kind without hooks has no partner and no serial offset. Bitmaps come with theirs.
    struct KindHooks
    {
        // The text's path or the bitmap's crop shape; null when there is none.
        Shape *(*partner)(Shape *s) = nullptr;
        void (*setPartner)(Shape *s, Shape *partner) = nullptr;
        // Adds step to the shape's serial offset; the copier marks the changes.
        void (*advanceSerial)(Shape *s, int step) = nullptr;
    };
    static void setKindHooks(int kind, const KindHooks &hooks);
    static KindHooks kindHooks(int kind);

    // The document's link map, installed by the document class; without it (or without a
    // document) links are not recorded.
    struct LinkMap
    {
        void (*linkShapes)(LaserDocument *document, Shape *a, Shape *b) = nullptr;
        void (*unlinkShape)(LaserDocument *document, Shape *s) = nullptr;
        void (*unlinkShapeTree)(LaserDocument *document, Shape *s) = nullptr;
    };
    static void setLinkMap(const LinkMap &map);
    static void unlinkShapeTree(LaserDocument *document, Shape *s);

    // The partner of a shape with the hasPartner bit, through its kind's hooks; else null.
    static Shape *partnerOf(Shape *s);
    // Group members, texts and barcodes below s advance their serial offsets by step.
    static void advanceSerialOffsets(Shape *s, int step);

    // Empty lists; document = the current document.
    ShapeCopier();

    // Deep-copies the shapes (and the partners they need) into copies, in list order, and
    // fills the index, the flat list and the link pairs. serialStep 0 leaves serials alone.
    void copyShapes(const QList<Shape *> &shapes, int serialStep);
    void copyShape(Shape *shape, int serialStep);
    // Links the copied texts and images to their copied partners.
    void relinkCopies();
    // Records the copied links in the document, once the copies are in it.
    void registerLinks();
    // Takes the copied texts and images out of the document's link map (undo of a paste).
    void removeFromDocument();

    QList<Shape *> copies; // top-level copies, in list order
    LaserDocument *document = nullptr;
    QMap<Shape *, int32_t> sourceIndex; // source (group members too) -> its copy in flatCopies
    QList<Shape *> flatCopies;          // every copy, group members before their group
    QList<Shape *> linkedCopies;        // copies of texts and images that use a partner
    QList<Shape *> partnerCopies;       // the copy of each one's partner, same positions
    CloneObserver *observer = nullptr;  // handed to every clone; may be null

private:
    void numberShape(Shape *s, int32_t &count);
    void collectPairs(Shape *s);
    // Pairs before this one have been relinked; relinking them again would change nothing.
    qsizetype relinkedPairs = 0;
};
