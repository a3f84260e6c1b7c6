#pragma once
// The ASCII DXF translator: reads a drawing's HEADER, TABLES, OBJECTS and ENTITIES into one
// new group of paths and ellipses in millimetres. One instance per import, made through the
// registry; the caller owns the bytes it reads and the group it returns.

#include "core/geometry/Point2.h"
#include "document/shapes/GroupShape.h"
#include "document/translators/Translator.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>

class PathShape;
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
};

// One LTYPE table record; elements in drawing units: dash > 0, gap < 0, dot 0.
struct DxfLineType
{
    QString name;
    float patternLength = 0.0f;
    QList<float> elements;
};

class DXFTranslator : public Translator
{
public:
    DXFTranslator();
    ~DXFTranslator() override;

    QString name() const override;
    GroupShape *importData(const char *data, qint64 length) override;

    void setUnitsFromPreference(int dxfUnits);

    // The RGB of an AutoCAD colour number; numbers outside 0-255 give black.
    static QColor aciColour(int number);

    // --- The reader, shared by every section and entity reader. ---
    // Reads from the start of the bytes, which stay the caller's.
    void beginReading(const char *data, qint64 length);
    bool nextLine(QByteArray &line);
    bool readPair(int &code, QByteArray &value);
    bool peekCode(int &code);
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
    void appendBulgeArc(Point2 from, Point2 to, float bulge, PathShape *path, bool mirrored);

    // Value conversions: anything unparsable or not finite is 0.
    static int toInt(const QByteArray &value);
    static double toReal(const QByteArray &value);
    static QString toText(const QByteArray &value);

    // A file coordinate in millimetres; a value beyond float range gives 0.
    float mapX(double x) const;
    float mapY(double y) const;
    float mapLength(double length) const;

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

private:
    // Files a new shape under the current colour and counts it.
    void fileShape(Shape *shape);
    // Takes a filed shape out again and deletes it.
    void discardShape(Shape *shape);
    void addToParent(Shape *shape);
    // Appends the path's cubic pieces (four points each) as connected bezier primitives.
    static void appendPieces(PathShape *path, const QList<Point2> &pieces, int firstPiece);
    static void closingMerge(PathShape *path);

    const char *m_data = nullptr;
    qint64 m_length = 0;
    qint64 m_pos = 0;
    QByteArray m_codeLine;

    DxfLayer m_layer;
    QColor m_colour;
    bool m_visible = true;
    int32_t m_handle = 0;

    GroupShape *m_root = nullptr;   // while an import runs; handed to the caller at the end
    GroupShape *m_parent = nullptr; // not owned
};

std::unique_ptr<Translator> createDxfTranslator();
