#pragma once
// The open project: its shapes in draw order (owned), the per-project options beside them and
// the bookkeeping the project reader and writer share (links between shapes, the identifier
// tables of one load or save, the pools that store identical path geometry once). The
// layers the shapes point to belong to the global layer lists, never to the document.

#include "core/MinList.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "document/AutoFeedPrefs.h"
#include "document/DocumentShapeIndex.h"
#include "document/SharedListPool.h"
#include "document/UIPrefs.h"
#include "document/image/DocumentImageCache.h"
#include "document/shapes/PooledLists.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CutSetting;
class PathShape;
class PictureDecoder;
class QIODevice;
class QXmlStreamReader;
class Shape;
class SvgTextReader;
struct LayerPaletteEntry;

class LaserDocument
{
public:
    LaserDocument();
    // Deletes the shapes. Lowers only the use counts this document raised itself for the
    // shapes it still holds: a document read with counting off leaves the layers alone.
    ~LaserDocument();

    LaserDocument(const LaserDocument &) = delete;
    LaserDocument &operator=(const LaserDocument &) = delete;

    // --- Shape list (top level; group members live in their group). ---
    // Appends at the top; with adjust raises the layer use counts (groups: every member).
    // While geometry is shared, the paths the shape brings join this document's pools.
    void addShape(Shape *shape, bool adjustUseCounts);
    // Directly after `after`, or at the bottom when it is null.
    void insertShapeAfter(Shape *shape, bool adjustUseCounts, Shape *after);
    // Unlinks without deleting; returns the shape's layer (null when none).
    CutSetting *removeShape(Shape *shape, bool adjustUseCounts);
    Shape *firstShape() const;
    Shape *lastShape() const;
    bool containsShape(const Shape *shape) const;
    // Top-level shapes plus every member of every group at any depth.
    int32_t shapeCount() const;
    bool isPristine() const;
    // Depth first, a group before its members; groups listed only when asked.
    QList<Shape *> allShapes(bool includeGroups) const;

    // --- Spatial queries over the top level; append to `out`, true when it is not empty. ---
    bool collectShapesInRect(const Rect2 &rect, QList<Shape *> &out, bool includeHidden);
    bool collectShapesCrossingRect(const Rect2 &rect, QList<Shape *> &out, bool includeHidden);
    bool collectShapesTouchingRect(const Rect2 &rect, QList<Shape *> &out, bool includeHidden);
    // Top to bottom.
    bool hitTestShapes(Point2 point, double tolerance, QList<Shape *> &out, bool includeHidden,
                       bool firstOnly);
    // The filled closed shape under the point on the layer of highest priority above
    // `priority` (raised to the winner's); a group stands for its members. Null when none.
    Shape *findShapeAt(Point2 point, int32_t &priority, bool includeHidden);
    // The top-level shapes, bottom first, whose bounds or control bounds may meet the
    // rectangle: the only ones a query confined to it needs to test exactly. Without the
    // spatial index, every top-level shape.
    void shapesNear(const Rect2 &rect, std::vector<Shape *> &out);
    // The same for either of two rectangles, each shape listed once.
    void shapesNearEither(const Rect2 &a, const Rect2 &b, std::vector<Shape *> &out);
    // Called by a top-level shape whose extent may have changed.
    void shapeExtentChanged(Shape *shape) { shapeIndex.shapeChanged(shape); }

    // --- Layer queries. ---
    QList<Shape *> shapesUsingCutSetting(const LayerPaletteEntry *entry) const;
    // The largest units lying wholly on the slot; groups holding a taken shape go to parents.
    QList<Shape *> shapesOnLayer(const LayerPaletteEntry *entry, QList<Shape *> *parents = nullptr) const;
    QList<Shape *> shapesWithCutSetting(const CutSetting *setting, QList<Shape *> *parents = nullptr) const;
    void invalidateShapesOfCutSetting(const LayerPaletteEntry *entry);
    // Deletes shapesOnLayer(entry) as one undo step, "Delete Layer" (the current document only).
    void deleteShapesOfLayer(const LayerPaletteEntry *entry);
    bool hasVariableShapes() const;
    void refreshVariableShapes();

    // --- Links (two entries per pair). ---
    void linkShapes(Shape *a, Shape *b);
    Shape *linkedPartner(Shape *shape) const;
    void unlinkShape(Shape *shape);
    void unlinkShapeTree(Shape *shape);

    // --- Geometry sharing. ---
    void setSharedGeometry(bool on);
    void poolPathData();
    void sharePathGeometry(PathShape *path);

    // --- Identifier tables of one load or save. ---
    void clearIdMaps();
    void clearArrayMaps();
    void setUsedShapeId(Shape *shape, int32_t id);
    void numberLinkedShapes();
    void numberArrays();
    // Fix-ups after reading.
    void resolveIdLinks();
    void mirrorBackupPaths();
    void resolvePendingLinks(const QList<Shape *> &list);
    void resolveArrays();

    // --- Project and shapes-only files (the bodies live with the file format). ---
    // Reads a project into this fresh document; `loadStoppedOnXmlError` tells afterwards
    // whether the file was malformed or cut short, so the caller need not take it as whole.
    // decoder decodes the pictures the file holds or names (null: on the reading thread).
    bool loadProject(QIODevice *device, PictureDecoder *decoder = nullptr);
    bool ReadProject(QXmlStreamReader &reader);
    void peekProjectHeader(QIODevice *device, QString &appVersion, QString &deviceName);
    bool ReadShapes(QIODevice *device, bool adjustUseCounts);
    bool saveProject(QIODevice *device, int32_t formatVersion, const QString &deviceName);
    bool writeProject(QIODevice *device);
    void writeShapes(QIODevice *device, const QList<Shape *> &shapeList);

    // --- Other. ---
    // A 256 x 256 PNG of the top-level shapes.
    void updateThumbnail();
    // Mirrors the shapes when the loaded file was made with other mirror settings.
    void applyFileMirror();
    // The folder of filePath; empty when the project has no file.
    QString projectFolder() const;
    // The project notes and whether they are shown when the project is opened (0 or 1).
    void setNotes(const QString &text);
    void setShowNotesOnLoad(int32_t show);

    // Whether this document raised the use counts of this top-level shape itself.
    bool countsRaisedFor(const Shape *shape) const { return m_raisedCounts.contains(shape); }

    static constexpr int kThumbnailSize = 256;
    // What appVersion holds for a file that names none.
    static constexpr char kUnknownFileVersion[] = "0.8.06";

    // --- The record. ---
    int32_t formatVersion = 0;
    QStringList loadWarnings;
    bool loadStoppedOnXmlError = false; // set by the last loadProject or ReadProject
    PictureDecoder *readDecoder = nullptr; // the decoder of the loadProject under way, else null
    bool modified = false;
    QString filePath;
    QByteArray controllerFileName;
    bool fileHasMirror = false;
    bool fileMirrorX = false;
    bool fileMirrorY = false;
    float materialHeight = 0.0f;
    UIPrefs uiPrefs;
    AutoFeedPrefs autoFeedPrefs;
    DocumentImageCache imageCache;
    SharedListPool primPool;
    SharedListPool vertexPool;
    QMap<int32_t, PooledPrimList> primListsById;
    QMap<int32_t, PooledVertexList> vertexListsById;
    QList<PathShape *> backupPathsToMirror; // not owned
    bool shareGeometry = false;
    MinList shapes; // owning
    QHash<Shape *, Shape *> links;
    QHash<Shape *, int32_t> shapeIds;
    QHash<int32_t, Shape *> shapesById;
    QHash<Shape *, int32_t> usedShapeIds;
    QHash<Shape *, int32_t> arrayIds;
    QMap<int32_t, QList<Shape *>> arraySources;
    QByteArray thumbnail;
    QString notes;
    QString appVersion;
    QString deviceName;
    int32_t notesShowOnLoad = 0;
    bool imageSharingWasOff = false;
    int32_t shapeCounter = 0;
    bool rotaryChangedByLoad = false;
    // Reads the SVG that barcodes generate; not owned, null until whoever made the document
    // sets it (barcodes then show a cross).
    SvgTextReader *svgTextReader = nullptr;
    // Off, the spatial queries walk the whole list: the reference the index is measured by.
    bool spatialIndexEnabled = true;

private:
    void noteInserted(Shape *shape, bool adjustUseCounts);
    // While geometry is shared: interns the paths the shape brings along (group members at
    // any depth, a text's backup outline in use) that are not in this document's pools yet.
    void adoptGeometry(Shape *shape);

    QSet<const Shape *> m_raisedCounts;
    DocumentShapeIndex shapeIndex;

public:
    // Appends the top-level shapes (hidden ones only with includeHidden) whose bounds lie in
    // rect, or meet it while the shape's own test against rect holds; true when any was.
    bool shapesInRect(const Rect2 &rect, QList<Shape *> &out, bool includeHidden);
};

// Whether `version` is `reference` or newer: both must be three dot-separated whole numbers
// (the last may carry a "-Channel N" suffix); anything else counts as older.
bool isVersionAtLeast(const QString &version, const QString &reference);

// The process-wide pairing list of the legacy "UsedByShape"/"UsesShape" attributes.
struct PendingLink
{
    Shape *first = nullptr;
    Shape *second = nullptr;
    int32_t number = 0;
};
bool findPendingLink(int32_t number, PendingLink &out);
void addPendingLink(const PendingLink &link);
void clearPendingLinks();
// Drops the records of a shape that is being deleted during a read.
void forgetPendingLinksOf(const Shape *shape);
