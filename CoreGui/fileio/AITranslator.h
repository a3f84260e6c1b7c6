#pragma once
// The Illustrator, EPS and PDF format. One object serves one import and holds its context:
// the cursor over the caller's bytes, the PDF object table (owned), and the state the
// content reader shares. Nested imports run on a second object of their own. GUI thread.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "document/translators/Translator.h"
#include "fileio/PDFObject.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

#include <cstdint>

class GroupShape;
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

    // The value of key with one level of reference resolution, only when it has `kind`.
    PDFObject *dictGet(PDFObject *dict, const QByteArray &key, int kind);

    // --- Images. ---
    Shape *importImageXObject(PDFObject_Dictionary *imageDict, const QByteArray &data);
    void importInlineImage(const QByteArray &content, int &pos);
    bool readImageParams(PDFObject_Dictionary *dict, const QByteArray &data, ImageParams &out);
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
    bool inRasterData = false;
    bool skipTextBlock = false;
    QByteArray rasterEndMarker;

private:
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
    // The last number lookahead: the byte that decided it, for the digits before it.
    qint64 lookFrom = -1;
    qint64 lookTo = -1;
    unsigned char lookEnd = 0;
};

// Strips trailing NUL, TAB, LF, CR and space, then leading NUL, space and TAB.
void trimLine(QByteArray &line);
