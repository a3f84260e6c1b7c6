#pragma once
// The "Shape" element of project files, shapes-only files and the clipboard: one element per
// drawable object, read into a new shape of its kind and written from one. The frame, the
// common attributes and the path and basic-shape geometry live in ShapeXml.cpp; the kinds
// with more than geometry (texts, images, groups, arrays, models) in ShapeXmlKinds.cpp,
// barcodes in ShapeXmlBarCode.cpp, and the number text in ShapeXmlNumbers.cpp.
// Nothing here keeps state between calls beyond what the document's tables hold.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/shapes/PooledLists.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <cstdint>

class BarCodeShape;
class GroupShape;
class LaserDocument;
class MinList;
class ModelShape;
class PathShape;
class QXmlStreamAttributes;
class QXmlStreamReader;
class QXmlStreamWriter;
class Shape;

// Groups, texts' backup paths and barcodes' logo paths may nest this deep; a deeper element
// is skipped with a load warning instead of being read recursively.
inline constexpr int kMaxShapeNesting = 64;
// Longest number or index token of a compact list; a longer one drops its item.
inline constexpr int kMaxListTokenLength = 31;
// Significant digits of geometry numbers, and of the fields written with fewer.
inline constexpr int kGeometryDigits = 8;
inline constexpr int kShortDigits = 6;

// The reader stands on the element's start tag (any name) and ends on its end tag. parent is
// the group being filled, null at the top level and for backup and logo paths. The caller
// owns the result; null when the element gives no shape.
Shape *readShapeElement(LaserDocument *document, QXmlStreamReader &reader, GroupShape *parent);
// Nothing for a group without children or a text without string.
void writeShapeElement(LaserDocument *document, Shape *shape, int32_t formatVersion,
                       QXmlStreamWriter &writer, const QString &elementName, bool allowSharing);
// The "Shape" children of the current element into the group, appended unannounced.
void readShapeChildren(LaserDocument *document, QXmlStreamReader &reader, GroupShape *group);
// Every shape of the list but paths without primitives and arrays without sources.
void writeShapeList(LaserDocument *document, const MinList &shapeList, int32_t formatVersion,
                    QXmlStreamWriter &writer);
// The same for the top level of a project, where the writer (auto-formatting, on a device)
// stands between two children of the root: path elements, the bulk of a large project, go to
// the device as bytes built here, exactly as the writer would lay them out. False when the
// device refused a write.
bool writeTopLevelShapeList(LaserDocument *document, const MinList &shapeList,
                            int32_t formatVersion, QXmlStreamWriter &writer);

// FormatVersion 0: one "V" or "P" element; the reader stays on the element.
bool readVertexElement(const QXmlStreamReader &reader, PathShape &path);
// False (nothing appended) when an index lies outside the vertices read so far.
bool readPrimitiveElement(const QXmlStreamReader &reader, PathShape &path);
// FormatVersion 1: the compact lists, appended to the path's lists.
void parseVertexList(const QByteArray &text, PathShape &path);
void parsePrimitiveList(const QByteArray &text, PathShape &path);
QByteArray formatVertexList(const PathShape &path);
// The same text appended to out.
void appendVertexList(QByteArray &out, const PathShape &path);
QByteArray formatPrimitiveList(const PathShape &path);
// The same bytes as reader.readElementText().toUtf8(), reader left in the same place, without
// the intermediate string for an element of one text run.
QByteArray readElementUtf8(QXmlStreamReader &reader);
// Reads the element's text (the reader ends on its end tag) into six numbers over the
// identity.
void readTransformElement(QXmlStreamReader &reader, Matrix2x3 &matrix);
// The same from the element's text.
void parseTransformText(const QString &text, Matrix2x3 &matrix);
QString formatTransform(const Matrix2x3 &matrix);
void parseTabPoints(const QString &text, QList<Point2> &points);
// The text of the current element (a model's "Vert3List": "V" and three numbers per vertex,
// each ended by a space or S, T, V or c) appended to the shape's vertices; the reader ends on
// the end tag.
void readVert3List(QXmlStreamReader &reader, ModelShape &shape);

// Number text shared by the element readers and writers: C's %g with `digits` digits, and
// a lenient decimal reader (whitespace, sign, fraction, exponent; anything that does not
// parse, and anything not finite, reads as 0).
void appendGeneral(QByteArray &out, double value, int digits);
// The same text written at out, returning its end. out needs room for kGeneralTextMax
// characters: the writer may scribble past the end it returns, within that room.
inline constexpr int kGeneralTextMax = 32;
char *writeGeneral(char *out, double value, int digits);
float parseListNumber(const char *begin, const char *end);
// Leading decimal digits with an optional sign; 0 for none or beyond 32 bits.
int32_t parseListInteger(const char *begin, const char *end);
// Attribute look-up by name; the value view is null when the element lacks the attribute.
QStringView attrValue(const QXmlStreamAttributes &attrs, QStringView name);
bool hasAttr(const QXmlStreamAttributes &attrs, QStringView name);
// Attribute readers with the element defaults: not an integer (or beyond 32 bits), not a
// number or not finite reads as 0.
int32_t attributeInt(const QXmlStreamAttributes &attrs, QStringView name, int32_t absent);
float attributeReal(const QXmlStreamAttributes &attrs, QStringView name, float absent);
// Appends the warning unless the list ends with it already (nested readers meet the same
// reader error on their way out).
void addLoadWarning(LaserDocument *document, const QString &text);

// A path element at the top level of a project as the byte reader took it apart (see
// ProjectByteReader): names and texts point into the file's bytes and hold printable ASCII
// without references, so they read exactly as the stream reader would give them.
struct RawShapeElement
{
    struct Text
    {
        const char *begin = nullptr;
        const char *end = nullptr;
    };
    struct Attribute
    {
        Text name;
        Text value;
    };
    enum ChildKind { XForm, Tabs, VertList, PrimList };
    struct Child
    {
        ChildKind kind;
        Text text;
    };
    QVarLengthArray<Attribute, 16> attributes;
    QVarLengthArray<Child, 4> children;
    int64_t line = 0; // of the start tag, from 1
};
// The lists of a raw path element read ahead, apart from the document, so that any thread may
// read them: the first "VertList" child and, when no other vertex list comes between them,
// the first "PrimList" after it (its "LineClosed" form needs the vertex count), each with its
// MD5 digest when asked for. The text is read exactly as readRawPathElement reads it.
struct PreparedPathLists
{
    int vertChild = -1; // index of the prepared child in the element's children; -1: none
    QList<PathVertex> verts;
    QByteArray vertDigest;
    int primChild = -1;
    QList<PathPrimitive> prims;
    QByteArray primDigest;
};
void preparePathLists(const RawShapeElement &element, bool withDigests, PreparedPathLists &out);

// What readShapeElement makes of the same element at the top level of a FormatVersion 1
// project, whose "Type" is "Path"; null when the shape comes out empty. Lists prepared for
// the element are taken over (moved out of `prepared`) in place of reading their text; their
// digests must have been taken when the document shares geometry.
Shape *readRawPathElement(LaserDocument *document, const RawShapeElement &element,
                          PreparedPathLists *prepared = nullptr);

// The twenty layout attributes of an array element; each read only when present.
class ArrayParams;
void readArrayAttributes(const QXmlStreamAttributes &attrs, ArrayParams &params);
void writeArrayAttributes(QXmlStreamWriter &writer, const ArrayParams &params);

// The kinds' part of the element, called by the frame in ShapeXml.cpp.
namespace shapexml {

// A list number of the plain form -?digits(.digits)?(e[+-]?digits)? from p, read as
// parseListNumber would; where it ends, or null when it is no such number or is left to the
// general reader (ShapeXmlNumbers.cpp).
const char *scanPlainListNumber(const char *p, const char *end, float &out);
// A transform number of the plain form -?digits(.digits)? (at most 15 digits) read as the
// string conversion reads it; false for any other text.
bool parsePlainDecimal(const char *p, const char *end, float &out);

struct ReadState
{
    int32_t depth = 0;       // nesting of the element being read
    int32_t vertId = -1;
    int32_t primId = -1;
    int32_t arrayId = -1;
    bool drop = false;       // the kind asks for the shape to be discarded
    bool vertsPooled = false; // the path's lists already came from or went into the pools
    bool primsPooled = false;
};

// The kind attributes of texts, bitmaps, barcodes, arrays and models, read after the common ones.
void readKindAttributes(LaserDocument *document, const QXmlStreamAttributes &attrs, Shape *shape,
                        ReadState &state);
// A kind's own child element; true when it was read (the reader on its end tag).
bool readKindChild(LaserDocument *document, QXmlStreamReader &reader, Shape *shape, ReadState &state);
// After the children: the kinds' fix-ups and checks.
void finishKindRead(LaserDocument *document, Shape *shape, int64_t line, ReadState &state);
// Attributes after "Direction", then the children written before "XForm".
void writeKindAttributes(LaserDocument *document, Shape *shape, int32_t formatVersion,
                         QXmlStreamWriter &writer);
// Children written after "XForm" and "Tabs" (path geometry excepted).
void writeKindChildren(LaserDocument *document, Shape *shape, int32_t formatVersion,
                       QXmlStreamWriter &writer);

// The kinds' constructors beyond the basic ones (text, bitmap); null for an unknown name.
Shape *createKindShape(QStringView type);
// A group without children, a text without string: left out of the file.
bool skipsWriting(Shape *shape);
// Takes a shape the reader discards (and its members) out of the document's scratch tables,
// so that no fix-up after the file meets it.
void forgetShape(LaserDocument *document, Shape *shape);

// Barcodes (ShapeXmlBarCode.cpp): the attributes after the common ones; the "LogoPath" child,
// read in both format versions; the attributes and the logo as the writer lays them out.
void readBarCodeAttributes(const QXmlStreamAttributes &attrs, BarCodeShape *code);
void readBarCodeLogo(LaserDocument *document, QXmlStreamReader &reader, BarCodeShape *code,
                     const ReadState &state);
void writeBarCodeAttributes(LaserDocument *document, BarCodeShape *code, int32_t formatVersion,
                            QXmlStreamWriter &writer);

// Shared with the frame: the nested reader with its depth.
Shape *readNestedShape(LaserDocument *document, QXmlStreamReader &reader, GroupShape *parent,
                       int32_t depth);
void readChildrenInto(LaserDocument *document, QXmlStreamReader &reader, GroupShape *group,
                      int32_t depth);

} // namespace shapexml
