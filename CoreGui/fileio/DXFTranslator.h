#pragma once
// The ASCII DXF translator: reads a drawing's HEADER, TABLES, OBJECTS and ENTITIES into one
// new group of paths and ellipses in millimetres, and writes shapes out as a release 12 file.
// One instance per import or export, made through the registry; the caller owns the bytes it
// reads, the group it returns and the device it writes to.

#include "core/geometry/Point2.h"
#include "document/shapes/GroupShape.h"
#include "document/text/KFFont.h"
#include "document/translators/Translator.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>
#include <memory>

class LayerPaletteEntry;
class PathShape;
class QIODevice;
class QTextStream;
class Shape;

// One LAYER table record.
struct DxfLayer
{
    QString handle;
    QString name;
    QColor colour;            // invalid when the record's number had no colour
    int32_t colourNumber = 0; // made positive
    uint32_t trueColour = 0;  // 0xRRGGBB
    int32_t flags = 0;
    bool visible = true;
    bool hasTrueColour = false;
};

// One STYLE table record.
struct DxfTextStyle
{
    QString name;
    float fixedHeight = 0.0f;
    float widthFactor = 1.0f;
    QString fontFile;
    QString extendedString;
    // The font its texts ask for: the extended string, else the font file in lower case.
    QString fontName;
};

// One LTYPE table record; elements in drawing units: dash > 0, gap < 0, dot 0.
struct DxfLineType
{
    QString name;
    float patternLength = 0.0f;
    QList<float> elements;
};

// One block definition of the BLOCKS section. Its group is only ever copied and never joins
// the document; the translator owns both.
struct DxfBlock
{
    QByteArray name;
    std::unique_ptr<GroupShape> group;
    QSet<QString> dependencies; // blocks this one inserts that are not resolved yet
    qint64 copyCost = -1;       // shapes and path vertices one copy makes; -1 until counted
};

// An insert inside a block definition, waiting until the block it inserts is complete. The
// placeholder stands where the copy goes, in the owning block's group.
struct DxfInsertRef
{
    QString name;
    PathShape *placeholder = nullptr; // owned by parent
    GroupShape *parent = nullptr;     // the owning block's group
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f; // degrees, counter-clockwise
    bool mirrored = false; // extrusion (0, 0, -1): the placed copy is mirrored in x
};

// One vertex of an exported polyline, in document millimetres; the bulge is the tangent of a
// quarter of the arc's angle to the next vertex (0 for a straight segment).
struct DxfPolylineVertex
{
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

class JoinShapes;

class DXFTranslator : public Translator
{
public:
    DXFTranslator();
    ~DXFTranslator() override;

    QString name() const override;
    GroupShape *importData(const char *data, qint64 length) override;

    void setUnitsFromPreference(int dxfUnits);

    // The shapes as an ASCII DXF file of release 12 in the "DXFUnits" unit and the view's
    // mirror; false when the list is empty or the device did not take every byte.
    bool exportShapes(const QList<Shape *> &shapes, QIODevice *device) override;

    // The RGB of an AutoCAD colour number; numbers outside 0-255 give black.
    static QColor aciColour(int number);

protected:
    // The join of one batch of touching open paths; tests cancel one through its dialog.
    virtual std::unique_ptr<JoinShapes> createJoin();

public:

    // --- The reader, shared by every section and entity reader. ---
    // Reads from the start of the bytes, which stay the caller's.
    void beginReading(const char *data, qint64 length);
    bool nextLineView(QByteArrayView &line);
    bool nextLine(QByteArray &line);
    bool readPair(int &code, QByteArray &value);
    bool peekCode(int &code);
    bool scanPair(int &code, QByteArrayView &value);
    bool seekSection(const QByteArray &name);

    void readHeader();
    void readTables();
    void readLayer();
    void readTextStyle();
    void readLineType();
    void readObjects();
    void readDictionary();
    void readXRecord();
    void applyCommonCode(int code, const QByteArray &value);
    // The codes an entity holds before its first point (code 10), taken as common codes; false
    // when the entity ends without a point.
    bool readCommonCodesToFirstPoint();
    void joinOpenPaths();

    void readEntities(bool inBlocks);
    void importLine();
    void importLwPolyline();
    void importPolyline();
    void importArc();
    void importCircle();
    void importEllipse();
    void importDimension();
    void readSpline();
    void readMText();
    QString readAppGroup();
    void importText();
    void importAttrib();
    // The font of a DXF font name: SHX and TrueType file names, families, then the fall-backs.
    static KFFont findTextFont(const QString &fontName);
    void beginBlock();
    void endBlock();
    void importInsert(); // INSERT and MINSERT, with their grid of rows and columns
    void resolveBlockInserts();
    void appendBulgeArc(Point2 from, Point2 to, float bulge, PathShape *path, bool mirrored);

    // Value conversions: anything unparsable or not finite is 0.
    static int toInt(const QByteArray &value);
    static double toReal(const QByteArray &value);
    static QString toText(const QByteArray &value);

    // A file coordinate in millimetres; a value beyond float range gives 0.
    float mapX(double x) const;
    float mapY(double y) const;
    float mapLength(double length) const;

    // --- The export, section by section; each writer flushes its own stream. ---
    bool writeHeader(const QList<Shape *> &shapes, QIODevice *device);
    bool writeTables(const QList<Shape *> &shapes, QIODevice *device);
    bool writeEntities(const QList<Shape *> &shapes, QIODevice *device);
    void registerLayer(Shape *shape);
    bool writeShape(Shape *shape, QTextStream &stream);
    void writePathWithArcs(Shape *shape, const DxfLayer &layer, QTextStream &stream);
    void writePolyline(const QList<DxfPolylineVertex> &vertices, bool closed, const DxfLayer &layer,
                       QTextStream &stream);
    // The colour number 1-255 nearest to the colour; black gives 7.
    static int nearestAciIndex(const QColor &colour);
    // One group: its code line and its value line. Strings, doubles, floats and ints only.
    static void writeDxfPair(QTextStream &stream, int code, const QVariant &value);

    // File coordinates of a document point, length or direction, in double precision.
    double fileX(double x) const;
    double fileY(double y) const;

    // Export state, set at the start of every export.
    float mirrorX = 1.0f;
    float mirrorY = 1.0f;
    float offX = 0.0f;
    float offY = 0.0f;
    int32_t handleCounter = 0;

    // Tables and maps kept after an import, for inspection.
    float unitScale = 1.0f;
    bool autoDetectUnits = true;
    bool skipInvisible = true;
    double extMinX = 0.0;
    double extMinY = 0.0;
    double extMaxX = 0.0;
    double extMaxY = 0.0;
    QMap<QString, DxfLayer> layers;
    QMap<QString, DxfTextStyle> textStyles;
    QMap<QString, DxfLineType> lineTypes;
    QMap<QString, QString> mtextDictionaries;
    QMap<QString, QString> xrecordTexts;
    int32_t nextImportIndex = 0;
    std::map<QByteArray, std::unique_ptr<DxfBlock>> blocks;
    QMap<QByteArray, QList<DxfInsertRef>> pendingInserts;

    // Block copies of one import may make at most this many shapes and path vertices in all:
    // a few kilobytes of nested inserts would otherwise ask for billions of copies. The SVG
    // import's limit on its use copies: two thousand inserts of a part of a thousand vertices.
    static constexpr qint64 kMaxCopiedUnits = qint64(1) << 21;

private:
    // A layer record of the export with the slot index it came from and the order it was met.
    struct ExportLayer
    {
        DxfLayer layer;
        int32_t index = 0;
        int order = 0;
    };
    QHash<const LayerPaletteEntry *, ExportLayer> m_exportLayers;
    // The export's record of the shape's layer; an empty one when it has none.
    const DxfLayer &exportLayerOf(const Shape *shape) const;
    void writeEllipseOrOutline(Shape *shape, const DxfLayer &layer, QTextStream &stream);
    void writeOutline(Shape *shape, const DxfLayer &layer, QTextStream &stream);
    void writeFlattened(Shape *shape, const DxfLayer &layer, QTextStream &stream);
    void writeEntityStart(const char *type, const DxfLayer &layer, QTextStream &stream, bool withColour);
    void writeArrayInstances(Shape *array, QTextStream &stream, bool &ok);

    // Files a new shape under the current colour and counts it.
    void fileShape(Shape *shape);
    // Takes a filed shape out again and deletes it.
    void discardShape(Shape *shape);
    void addToParent(Shape *shape);
    // Appends the path's cubic pieces (four points each) as connected bezier primitives.
    static void appendPieces(PathShape *path, const QList<Point2> &pieces, int firstPiece);
    static void closingMerge(PathShape *path);
    // TEXT and ATTRIB, twins apart from which justification codes they read.
    void importSingleLineText(bool attrib);
    // Drops a block being read or replaced, with the placeholders that insert it and those
    // standing in its group; its shapes leave the colour map.
    void dropBlock(std::unique_ptr<DxfBlock> block);
    // Inserts of the name make nothing: their placeholders go, and no block waits for it.
    void forgetBlock(const QByteArray &name);
    // Removes the placeholders of every insert of the name and forgets them.
    void dropInsertsOf(const QByteArray &name);
    // A placed copy of the block, or null when it would take the copies past the cap.
    // mirrored: the insert's extrusion points down, so its block is drawn mirrored in x.
    Shape *copyOfBlock(DxfBlock &block, Point2 at, float scaleX, float scaleY, float rotation, bool mirrored);

    const char *m_data = nullptr;
    qint64 m_length = 0;
    qint64 m_pos = 0;
    // What seeks from the start of the bytes have read so far: every section they passed, with
    // where its records begin, and where they stopped, between two pairs. A seek from the start
    // reads the same pairs every time, so a later one takes up from there.
    QList<QPair<QByteArray, qint64>> m_seenSections;
    qint64 m_seekEnd = 0;
    bool m_seekExhausted = false;
    // The last code peekCode read whole, the line it starts at and the position after it.
    qint64 m_peekedAt = -1;
    qint64 m_peekedEnd = 0;
    int m_peekedCode = 0;

    DxfLayer m_layer;
    QColor m_colour;
    bool m_visible = true;
    int32_t m_handle = 0;

    GroupShape *m_root = nullptr;   // while an import runs; handed to the caller at the end
    GroupShape *m_parent = nullptr; // not owned

    bool m_inBlock = false;
    std::unique_ptr<DxfBlock> m_block; // the block being read
    Point2 m_basePoint{0.0f, 0.0f};
    qint64 m_copiedUnits = 0;
    QSet<QByteArray> m_emptyBlocks; // dropped for having no shapes, and not defined again

    // A text font as the import resolved it, with its metrics at the measuring size: the same
    // few fonts serve thousands of texts, and building metrics costs a font lookup each time.
    struct TextFont
    {
        KFFont entry;
        double capHeight = 0.0;
        double ascent = 0.0;
        double descent = 0.0;
        double height = 0.0;
    };
    const TextFont &textFont(const QString &fontName);
    QHash<QString, TextFont> m_textFonts;
};

std::unique_ptr<Translator> createDxfTranslator();
