#pragma once
// The base of every drawable object of a document: layer, cut order, transform with cached
// inverse and bounds, links to other shapes and the holding-tab lists. Owned by the list it
// sits in (the document's or a group's); links to other shapes never own.

#include "core/MinList.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "document/shapes/ShapeFlags.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>

class ArrayShape;
class CutSetting;
class GroupShape;
class LaserDocument;
class PathShape;
class Shape;
struct LayerPaletteEntry;

// One snap candidate appended by collectHits.
struct ShapeHit
{
    static constexpr float kUnsetDistance = 1e26f;

    float x = 0.0f; // document coordinates
    float y = 0.0f;
    int32_t kind = 0;   // HitKind
    int32_t index = -1; // vertex or primitive number, -1 for none
    Shape *shape = nullptr;
    float distance = kUnsetDistance;
};

// Ids of the properties every shape offers; kinds number theirs from kFirstKindProperty on.
namespace ShapeProperty {
enum : int {
    CutOrder = 0,
    PowerScale = 1,
    Locked = 2,
    kFirstKindProperty = 3,
};
}

// The description of one editable property, as the property panel shows it. The limits live
// in the int members for PropertyType::Bool and Int, in the float members for Float and Length.
struct ShapePropertyInfo
{
    int32_t id = -1;
    QString name;
    QString description;
    int32_t type = PropertyType::Bool;
    int32_t minInt = 0;
    int32_t maxInt = 0;
    int32_t stepInt = 0;
    float minFloat = 0.0f;
    float maxFloat = 0.0f;
    float stepFloat = 0.0f;
    bool flag = false;

    void setIntRange(int32_t lo, int32_t hi, int32_t step)
    {
        minInt = lo;
        maxInt = hi;
        stepInt = step;
    }
    void setFloatRange(float lo, float hi, float step)
    {
        minFloat = lo;
        maxFloat = hi;
        stepFloat = step;
    }
};

// A property value as the property panel holds it: intValue for PropertyType::Bool and Int,
// floatValue for Float and Length.
struct ShapePropertyValue
{
    int32_t type = PropertyType::Int;
    int32_t intValue = 0;
    float floatValue = 0.0f;
};

// Told of every (copy, source) pair a clone makes, nested copies of groups included.
class CloneObserver
{
public:
    virtual ~CloneObserver() = default;
    virtual void shapeCloned(Shape *copy, Shape *source) = 0;
};

class Shape : public MinNode
{
public:
    ~Shape() override;

    Shape(const Shape &) = delete;
    Shape &operator=(const Shape &) = delete;

    // --- The kinds' interface, in the order every kind implements it. ---
    virtual int kind() const = 0;
    // The kind's outline in local coordinates, owned by the shape (a path answers itself,
    // groups and arrays null).
    virtual PathShape *outlinePath() = 0;
    virtual bool isClosed() = 0;
    // A detached copy (no parent, no list, no links); the observer hears (copy, this) last.
    virtual Shape *clone(CloneObserver *observer) = 0;
    // Recomputes the bounds rectangles their dirty bits name; the caller clears the bits.
    virtual void updateBounds() = 0;
    // Unites the output extent (world transform, then *extra when given) into bounds; the
    // first contribution replaces bounds while started is false.
    virtual void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                   bool anyOutput, bool anyFrame) = 0;
    virtual bool intersectsRect(const Rect2 &rect, bool includeHidden);
    virtual bool hitTest(Point2 point, float tolerance, Shape **hit, bool includeHidden);
    virtual void collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter) = 0;
    virtual bool isHidden() const;
    virtual bool isOutputEnabled() const;
    virtual int propertyCount() const;
    virtual bool propertyInfo(int id, ShapePropertyInfo &info) const;
    virtual bool getFloatProperty(int id, float &value) const;
    virtual bool getIntProperty(int id, int &value) const;
    virtual bool setFloatProperty(int id, float value);
    virtual bool setIntProperty(int id, int value);
    virtual void invalidateChildren();
    virtual void setTransform(const Matrix2x3 &m);
    virtual void translate(Point2 offset);
    virtual void markOutputDirty();
    virtual void clearOutputDirty();
    virtual bool supportsTabs() const;
    virtual bool isFillable();
    // Tells the array this shape feeds and the shape using it as a partner that it changed.
    virtual void notifyDependents();

    // --- Partners and serial numbers: the kinds that keep them in their own data. ---
    // The partner pointer itself (a text's path, an image's crop shape), whatever the
    // hasPartner bit says; kinds without one answer null.
    virtual Shape *partner() const;
    // Stores the partner pointer; kinds without one ignore it. The caller keeps the link bits
    // of both shapes and marks the changes.
    virtual void setPartner(Shape *partner);
    // Moves the serial number the shape shows on by step (texts, barcodes; a group passes it
    // to its members) and marks what it generates from it stale.
    virtual void advanceSerialOffset(int step);

    // --- Caches and change marking. ---
    const Rect2 &bounds();
    const Rect2 &controlBounds();
    // Local space to document space; recomputed on every call (parent chains are short).
    Matrix2x3 worldTransform() const;
    // Inverse of `transform` (not of the document transform).
    const Matrix2x3 &inverseTransform();
    void updateInverseTransform();
    // The geometry-changed step: position-derived caches, then output, children, dependants.
    void markChanged();
    // The content-changed step: the generated outline and closed answers, then output and
    // dependants.
    void markContentChanged();
    void copyBaseFrom(const Shape &other);

    // --- Layer bookkeeping. ---
    // Adds delta to the use counts of the layer and its palette entry (groups: of every child).
    void adjustUseCounts(int delta);
    LayerPaletteEntry *paletteEntry() const;
    // Only for shapes that have a cut setting.
    int cutPriority() const;

    // --- Identity and queries. ---
    // The partner while the hasPartner bit is set, else null.
    Shape *partnerInUse() const { return hasState(ShapeState::hasPartner) ? partner() : nullptr; }
    QString typeName() const { return typeNameOf(kind()); }
    // "Path", "Ellipse", ... for kinds 0-11, empty otherwise.
    static QString typeNameOf(int kind);
    // Path, ellipse, rectangle, polygon, star or dual star: what the trim tool can cut.
    bool isBasicGeometry() const;
    int primitiveCount();
    // Whether p lies inside or on the outline (crossing count with world coordinates).
    bool containsPoint(Point2 p, bool *onEdge = nullptr);
    // Whether every listed shape has the value (groups: every descendant for ids 0-2).
    static bool shapesShareProperty(int id, const ShapePropertyValue &value,
                                    const QList<Shape *> &shapes);

    // --- Holding tabs (local coordinates), on the active list. ---
    void addTabPoint(Point2 p, bool manual);
    void removeTabPoint(Point2 p, bool manual);
    void clearTabPoints();
    void setTabPoints(const QList<Point2> &points, bool manual);
    void setTabsAutomatic(bool automatic);
    void selectTabSet(bool second, bool copy);
    QList<Point2> &activeTabs() { return usesTabSet2() ? tabs2 : tabs1; }
    const QList<Point2> &activeTabs() const { return usesTabSet2() ? tabs2 : tabs1; }
    bool activeTabsManual() const;

    // --- Holding tabs: current positions, automatic generation, manual snapping. ---
    // The list in use in local coordinates, regenerated or re-snapped first when stale. A
    // regeneration covers every shape `document` has on this shape's layer; without a
    // document only this shape (and its members).
    QList<Point2> tabPoints(bool useBaseSet, bool force, const LaserDocument *document = nullptr);
    // Automatic tabs for the layer's shapes of `document` (or for this shape alone) in one run.
    void regenerateLayerTabs(const LaserDocument *document = nullptr);
    // Moves p (local) onto the nearest primitive of the outline within maxDistance.
    bool snapTabPoint(Point2 &p, float maxDistance);
    // Moves the manual tabs of list 1 onto the outline and drops those out of reach; with
    // small only the tabs already on it stay (a piece split off a path).
    void snapManualTabs(bool small, float maxDistance);

    // --- Conversion to flattened document-space paths; every result belongs to the caller. ---
    PathShape *convertToPath(double tolerance, const Matrix2x3 &extra);
    PathShape *convertForOutput(double tolerance);
    Shape *toPaths(double tolerance);
    Shape *toPaths(double tolerance, const Matrix2x3 &extra);
    // One path per connected run, appended to out; groups are entered, bitmaps skipped.
    void appendSubpaths(QList<Shape *> &out, double tolerance);
    void appendSubpaths(QList<Shape *> &out, double tolerance, const Matrix2x3 &extra);

    // --- Flag helpers. ---
    bool hasCache(uint8_t bits) const { return (cacheFlags & bits) != 0; }
    bool hasState(uint8_t bits) const { return (stateFlags & bits) != 0; }
    void setState(uint8_t bits, bool on) { stateFlags = on ? (stateFlags | bits) : (stateFlags & ~bits); }
    bool isLocked() const { return hasState(ShapeState::locked); }
    bool isSelected() const { return hasState(ShapeState::selected); }
    bool usesTabSet2() const { return hasState(ShapeState::useTabSet2); }
    bool isConvertedCopy() const { return (extraFlags & ShapeExtra::convertedCopy) != 0; }
    // Keeps liveConvertedCount in step with the bit.
    void setConvertedCopy(bool on);

    Shape *nextShape() const { return static_cast<Shape *>(next); }
    Shape *prevShape() const { return static_cast<Shape *>(prev); }

    // Diagnostics: shapes alive, and alive shapes made by conversion to paths.
    inline static int liveShapeCount = 0;
    inline static int liveConvertedCount = 0;

    // --- The record (next and prev come from MinNode). ---
    CutSetting *cutSetting = nullptr; // not owned
    int32_t shapeIndex = -1;          // number within one load or one job
    uint32_t reserved = 0;
    int32_t cutOrder = 0;
    float powerScale = 1.0f;
    uint8_t cacheFlags = ShapeCache::kInitial;
    uint8_t stateFlags = ShapeState::kInitial;
    uint8_t extraFlags = 0;
    QList<Point2> tabs1;
    QList<Point2> tabs2;
    Rect2 cachedBounds;        // document space
    Rect2 cachedControlBounds; // document space, curve control points included
    Matrix2x3 transform;       // local to parent space
    Matrix2x3 cachedInverse;   // of `transform`
    GroupShape *parent = nullptr;
    uintptr_t tag = 0;           // the creator's value (importers: colour group + 1)
    Shape *usedBy = nullptr;     // meaningful while usedByOther is set; not owned
    ArrayShape *arrayOwner = nullptr; // not owned
    int32_t orderKey = 0;        // cut-ordering scratch; not copied
    // The document group or text a flattened plan shape came from; not owned.
    Shape *sourceGroup = nullptr;
    // The document whose top-level list holds this shape, told when its geometry changes so
    // that its spatial index stays current; set and cleared by the document, not copied.
    LaserDocument *ownerDocument = nullptr;

    // A value no other shape or change step has had: taken at construction and again by every
    // markChanged and markContentChanged, so a cache of drawn geometry keyed by shape and mark
    // can neither miss an edit nor mistake a new shape at a reused address for the old one.
    uint64_t changeMark = nextChangeMark();
    static uint64_t nextChangeMark() { return changeMarkCounter.fetch_add(1, std::memory_order_relaxed) + 1; }

    // The outline as straight segments in document coordinates, a new path the caller owns;
    // a barcode gives its bounding rectangle. Null for a shape without an outline path.
    PathShape *flattenedOutline(float tolerance);

protected:
    Shape();

    // Whether this shape's layer lets it count for output bounds with these flags (a shape
    // without a layer never does).
    bool countsForOutput(bool anyOutput, bool anyFrame) const;

    // The outline path's answer for intersectsRect/hitTest/containsPoint: gives a generated
    // outline this shape's document transform first. Null when there is no outline.
    PathShape *outlineInWorld();

private:
    // Atomic because the planner changes its own copies of shapes on worker threads.
    inline static std::atomic<uint64_t> changeMarkCounter{0};
    // Tells the document holding this shape's top-level ancestor that its extent may differ.
    void noteExtentChanged();

public:
    // The shape's layer, or for a group every member's at any depth (the group's own stays).
    void setCutSettingDeep(CutSetting *setting);
    // Whether the trim may cut this shape: paths and the kinds whose outline is drawn lines.
    virtual bool isTrimmable() const;

    // Moves the shape so that the centre of its bounds lies on point; nothing while Shift is
    // held, which is how an import keeps the coordinates of its file.
    void centerOn(Point2 point);
};
