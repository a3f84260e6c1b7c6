#pragma once
// The Illustrator, EPS and PDF format. One object serves one import and holds its context:
// the cursor over the caller's bytes, the PDF object table (owned), and the state the
// content reader shares. Nested imports run on a second object of their own. GUI thread.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "document/shapes/GroupShape.h"
#include "document/translators/Translator.h"
#include "fileio/PDFObject.h"
#include "fileio/PdfStreamFilters.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <set>

class PathShape;
class PdfPageQuestion;
class Shape;
struct ImageParams;

class AITranslator : public Translator
{
public:
    // Values may nest this deep; a deeper one fails its object rather than the stack.
    static constexpr int kMaxNestingDepth = 256;

    AITranslator();
    ~AITranslator() override;

    QString name() const override;

    // Whether this build writes Illustrator files; until it does, the format is read only.
    static constexpr bool kWritesFiles = true;

    // --- The export (AITranslatorExport.cpp). ---
    // The outlines of the shapes (groups and arrays flattened, bitmaps left out) as stroked paths
    // in points, one Illustrator 2.0 layer; false for an empty list, which writes nothing, and
    // when the device reports a write error.
    bool exportShapes(const QList<Shape *> &shapes, QIODevice *device) override;
    // Everything up to the layer's name; the box is that of the shapes' bounds in points.
    static bool writeIllustratorHeader(const QList<Shape *> &shapes, QIODevice *device);
    bool writeIllustratorShape(Shape *shape, QIODevice *device);
    // The stream exportShapes writes through while it runs, so the shapes share its buffer.
    class QTextStream *exportStream = nullptr;

    // --- The import (AITranslatorImport.cpp). ---
    // The art of the file as a new group owned by the caller, or null with the reason set.
    GroupShape *importData(const char *data, qint64 length) override;
    PDFObject_Dictionary *findDictionaryByName(const QByteArray &key, const QByteArray &name);
    PDFObject_Dictionary *findCatalog();
    // The index-th page (from 0) below node into *found; answers the number of pages passed.
    int findPage(PDFObject *node, int index, PDFObject **found);
    bool firstPageHasPrivateData();
    GroupShape *convertPage(int pageIndex, bool privateOnly);
    bool appendStreamData(PDFObject *streamOrRef, QByteArray &out);
    GroupShape *importPrivateData(PDFObject_Dictionary *privateDict);

    // --- The content interpreter (PdfContentInterpreter.cpp). ---
    void runContentStream(PDFObject_Dictionary *resourceHolder, const QByteArray &stream, int startOffset);
    // One line; false after a group error, when the rest of the line is left.
    bool interpretContentLine(const QByteArray &line, PathShape *&currentPath, Point2 &currentPoint,
                              int &currentVertex, PDFObject_Dictionary *resourceHolder);

    // --- The Illustrator and EPS text (AITranslatorPostScript.cpp). ---
    // The art from the cursor (just after the first line) to the end, owned by the caller, or null.
    GroupShape *importPostScript();
    // Box, version and scale from the header comments; always true.
    bool readHeaderComments();
    // The compressed remainder from dataStart, unpacked and imported on a nested translator.
    // *nested tells whether it was: then the nested result (perhaps null) is this import's.
    GroupShape *importCompressed(qint64 dataStart, bool zstd, bool *nested);
    // What the streams and compressed sections of this import and the imports it nests may
    // unpack in all.
    qint64 decodeBudget = pdf::kMaxDecodedBytesPerImport;

    // Where the page of a many-page file comes from; the installed question unless a test
    // sets its own. Not owned.
    PdfPageQuestion *pageQuestion = nullptr;
    // The page chosen last, kept between imports (0 before the first).
    static int32_t lastChosenPage;
    // Imports this translator runs inside (private data of a PDF that holds Illustrator art).
    int nestedImportLevel = 0;
    static constexpr int kMaxNestedImports = 4;
    // Forms drawn inside forms; deeper ones are left out.
    static constexpr int kMaxFormDepth = 64;
    // What one import may draw: forms drawn (each a group) and shapes made by the content of
    // pages and forms, counted over the import and the imports it nests. Real files draw
    // their forms a few thousand times and make far fewer shapes; forms that each draw the
    // next twice would draw 2^depth times.
    static constexpr qint64 kMaxFormDraws = 100000;
    static constexpr qint64 kMaxShapesMade = 1000000;
    qint64 formDrawsLeft = kMaxFormDraws;
    qint64 shapesLeft = kMaxShapesMade;
    // Set once a draw or shape was refused: the content reader stops there.
    bool drawLimitHit = false;
    // Groups nest this deep at most; the art of deeper ones goes into the deepest kept. Real
    // files nest a few dozen levels.
    static constexpr int kMaxGroupNesting = 1000;
    // Groups opened below the page's or form's own group and still open, and groups opened
    // past the limit and not yet closed.
    int groupNesting = 0;
    int flattenedGroups = 0;

    // --- The cursor. A byte at or past the end reads as 0. ---
    void setInput(const char *data, qint64 length, qint64 position = 0);
    qint64 position() const { return cursorPos; }
    qint64 inputLength() const { return cursorLength; }
    // When set, an unknown stream filter is logged instead of shown.
    void setQuiet(bool on) { quiet = on; }

    // --- Reading the file (the parser). ---
    bool readLine(QByteArray &line);
    bool readObjectHeader(QByteArray &line);
    PDFObject *parseValue();
    PDFObject *parseNumber();
    PDFObject *parseReal();
    PDFObject *parseReference();
    PDFObject *parseBool();
    void readNameToken(QByteArray &name);
    PDFObject *parseHexString();
    PDFObject *parseLiteralString();
    PDFObject *parseArray();
    PDFObject *parseDictionary();
    PDFObject *parseStream(PDFObject_Dictionary *dict);
    bool parseIndirectObject(int number, int generation);
    bool loadObjectStream(PDFObject_Stream *stream);
    void scanObjects();
    // The stream's data with its filters undone. The file is read with every stream still
    // encoded; each is decoded here when first used, from decodeBudget, so that streams never
    // drawn cost nothing and the used ones no more than the budget. A stream the budget cannot
    // hold reads as empty and sets decodeLimitHit.
    const QByteArray &streamData(PDFObject_Stream *stream);

    // The value of key with one level of reference resolution, only when it has `kind`.
    PDFObject *dictGet(PDFObject *dict, const QByteArray &key, int kind);

    // --- Images. ---
    // The image as a bitmap shape, or null with the reason in *whyNot when one is given.
    Shape *importImageXObject(PDFObject_Dictionary *imageDict, const QByteArray &data, QString *whyNot = nullptr);
    // Reads the inline image whose keys start at pos (just after its BI) and moves pos past its
    // EI; an image that cannot be read is named in unreadImages.
    void importInlineImage(const QByteArray &content, int &pos);
    bool readImageParams(PDFObject_Dictionary *dict, const QByteArray &data, ImageParams &out);
    // Names a picture left out in unreadImages and the log: "inline image 2 of page 1" or
    // "image Im1 of page 1", with the reason.
    void noteUnreadImage(const QString &name, const QString &why);
    Shape *makeBitmapShape(QImage image, Point2 origin);

    // --- The import context. ---
    PDFObjectTable objects;
    QList<QByteArray> operands;
    QColor strokeColor {0, 0, 0, 255};
    QColor fillColor {0, 0, 0, 255};
    bool isPdf = false;
    bool isPostScript = false;
    bool epsCandidate = false;
    float aiVersion = 0.0f;
    Rect2 bounds;
    Point2 origin;
    float canvasScale = 1.0f;
    GroupShape *root = nullptr;
    GroupShape *currentGroup = nullptr;
    Matrix2x3 ctm;
    QByteArray colorSpace = "DeviceRGB";
    int32_t colorComponents = 3;
    int32_t colorSpaceKind = 1;
    QList<Matrix2x3> ctmStack;
    bool failed = false;
    // What went wrong on the way, for the reason an import that brings nothing gives: the
    // first PDF object that could not be read (which empties the object table), a stream or
    // compressed section stopped at its limit, a page tree that names its own nodes again, a
    // filter message already shown, and whether the PostScript text reached its "%%EOF".
    QString damage;
    bool decodeLimitHit = false;
    bool pageTreeLoops = false;
    bool filterMessageShown = false;
    bool sawEndOfFile = false;
    bool inRasterData = false;
    bool skipTextBlock = false;
    QByteArray rasterEndMarker;
    // The content reader's own state.
    QList<PathShape *> pendingPaths; // owned until painted or discarded
    // The page being read (from 1; 0 outside a PDF page), the inline images met on it so far,
    // and the names of those that could not be read, for the import's warning.
    int pageNumber = 0;
    int inlineImagesSeen = 0;
    QStringList unreadImages;
    uint8_t inLayer = 0;
    uint8_t keepLayer = 0;
    uint8_t inTextObject = 0;

private:
    // The import without its reason: importData's body.
    GroupShape *importFile(const char *data, qint64 length);
    GroupShape *importPdf();
    // Why an import that brought nothing and set no reason of its own did so.
    QString nothingImportedReason() const;
    // Keeps the reason of a nested import that brought nothing as this one's.
    void takeImportError(const AITranslator &nested);
    // The draw budget handed to a nested import and what it left of it (with the pictures it
    // could not read).
    void lendDrawBudget(AITranslator &nested) const;
    void takeDrawBudget(const AITranslator &nested);
    // Counts one shape made; false (and the reader stops) once the budget is spent.
    bool takeShape();
    // What an import that kept what it read says about what it left out; empty when nothing.
    QString leftOutMessage() const;

    // Content reader helpers (PdfContentInterpreter.cpp).
    Point2 toDocument(float x, float y) const;
    void discardPending(PathShape *&currentPath, int &currentVertex);
    void paint(const QByteArray &op, PathShape *&currentPath, int &currentVertex);
    void setColorSpace(const QByteArray &operand, PDFObject_Dictionary *resourceHolder);
    void drawXObject(const QByteArray &operand, PathShape *&currentPath, int &currentVertex,
                     PDFObject_Dictionary *resourceHolder);
    void drawRaster();
    int findPageIn(PDFObject *node, int index, PDFObject **found, std::set<int32_t> &entered, int level);
    PDFObject *resolved(PDFObject *value);

    // The group an end-group operator may not close: the page's root or the form being drawn.
    GroupShape *groupFloor = nullptr;
    // Forms being drawn, by object number.
    std::set<int32_t> formsDrawn;

    unsigned char byteAt(qint64 p) const
    {
        return p >= 0 && p < cursorLength ? static_cast<unsigned char>(cursorData[p]) : 0;
    }
    bool atEnd() const { return cursorPos >= cursorLength; }
    void skipBlanks();
    bool bytesAt(qint64 p, const char *text, int n) const;
    // What the value at a digit is: 0 integer, 1 real, 2 reference.
    int lookaheadNumber(qint64 from);
    PDFObject *parseNested(bool array);

    const char *cursorData = nullptr;
    qint64 cursorLength = 0;
    qint64 cursorPos = 0;
    qint64 lastLineStart = 0; // where readLine's line began
    bool quiet = false;
    int depth = 0;
    // A value nested too deeply: every enclosing value fails with it.
    bool tooDeep = false;
    // Why the last stream did not parse.
    enum class StreamFault { None, PastEnd, NoEnd };
    StreamFault streamFault = StreamFault::None;
    // The last number lookahead: the byte that decided it, for the digits before it.
    qint64 lookFrom = -1;
    qint64 lookTo = -1;
    unsigned char lookEnd = 0;
};

// The registry's factory: a new AITranslator, owned by the caller.
std::unique_ptr<Translator> createAITranslator();

// Strips trailing NUL, TAB, LF, CR and space, then leading NUL, space and TAB.
void trimLine(QByteArray &line);

// A zstd stream decoded into *out (malloc'ed, freed by the caller) of *outSize bytes. A stream
// that decodes to more than `limit` bytes fails before anything is allocated for it, with
// *overLimit set when given.
bool decompressZstd(const QByteArray &input, char **out, int64_t *outSize,
                    int64_t limit = pdf::kMaxDecodedBytes, bool *overLimit = nullptr);
