#include "fileio/SCProTranslator.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/PathShape.h"

#include <QByteArray>
#include <QStringView>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdint>

namespace {

// A node with this status bit starts a new stroke.
constexpr int kMoveStatus = 0x4000;

const QString kSignCut = QStringLiteral("SignCut");
const QString kImage = QStringLiteral("Image");
const QString kScale = QStringLiteral("Scale");
const QString kPaths = QStringLiteral("Paths");
const QString kPath = QStringLiteral("Path");
const QString kNodes = QStringLiteral("Nodes");
const QString kNode = QStringLiteral("Node");

// The spellings a drawing's numbers normally take ("-12.3456", "0", "16384") are read here
// without the locale machinery behind QStringView::toFloat and toInt, which costs more than the
// XML parse itself. Only what provably comes out the same: at most kMaxExactDigits digits make
// an integer a double holds exactly, and one division by an exactly held power of ten rounds
// once, as a full decimal reader does. Anything else (exponents, '+', padding, leading zeros,
// negative zero, more digits) is left to Qt.
constexpr int kMaxExactDigits = 15;
constexpr double kPowersOfTen[kMaxExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMaxPlainIntDigits = 9; // stays inside int

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// "-"? digits ("." digits)?, no leading zero; false for anything else, value untouched.
bool readPlainDecimal(QStringView text, bool allowFraction, double &value)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    const bool negative = size > 0 && text[0] == u'-';
    if (negative)
        ++i;
    const qsizetype first = i;
    uint64_t mantissa = 0;
    for (; i < size && isDigit(text[i]) && i - first <= kMaxExactDigits; ++i)
        mantissa = mantissa * 10 + uint64_t(text[i].unicode() - u'0');
    const qsizetype intDigits = i - first;
    if (intDigits == 0 || (intDigits > 1 && text[first] == u'0'))
        return false;
    qsizetype fractionDigits = 0;
    if (allowFraction && i < size && text[i] == u'.') {
        ++i;
        for (; i < size && isDigit(text[i]) && intDigits + fractionDigits <= kMaxExactDigits; ++i, ++fractionDigits)
            mantissa = mantissa * 10 + uint64_t(text[i].unicode() - u'0');
        if (fractionDigits == 0)
            return false;
    }
    if (i != size || intDigits + fractionDigits > kMaxExactDigits || (negative && mantissa == 0))
        return false;
    const double magnitude = double(mantissa) / kPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    return true;
}

// Unreadable and non-finite numbers ("nan", "inf", beyond float range) read as 0.
float readFloat(QStringView text)
{
    text = text.trimmed();
    double plain = 0.0;
    if (readPlainDecimal(text, true, plain))
        return float(plain);
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// An unreadable number reads as 0.
int readInt(QStringView text)
{
    double plain = 0.0;
    if (text.size() <= kMaxPlainIntDigits + 1 && readPlainDecimal(text, false, plain)
        && std::fabs(plain) < 1e9)
        return int(plain);
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

// "x;y"; anything that does not split into two parts, or is missing, is (0, 0).
Point2 readPair(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    const QStringView text = attributes.value(name);
    const qsizetype semicolon = text.indexOf(u';');
    if (semicolon < 0 || text.indexOf(u';', semicolon + 1) >= 0)
        return Point2();
    return Point2(readFloat(text.left(semicolon)), readFloat(text.mid(semicolon + 1)));
}

// A vertex whose control points are where no node put any: (0, 0).
PathVertex vertexAt(Point2 p)
{
    PathVertex v;
    v.setPos(p);
    v.setC0(Point2());
    v.setC1(Point2());
    return v;
}

} // namespace

SCProTranslator::SCProTranslator() = default;

SCProTranslator::~SCProTranslator() = default;

QString SCProTranslator::name() const
{
    return QStringLiteral("SignCut Pro");
}

GroupShape *SCProTranslator::importData(const char *data, qint64 size)
{
    clearImportError();
    m_scale = Point2(1.0f, 1.0f);
    m_group = std::make_unique<GroupShape>();
    if (!data || size <= 0) {
        m_group.reset();
        return nullptr;
    }
    // Straight from the bytes: through a device the reader copies and decodes them in small
    // pieces.
    QXmlStreamReader reader(QByteArray::fromRawData(data, qsizetype(size)));
    const bool signCut = readRoot(reader);

    std::unique_ptr<GroupShape> group = std::move(m_group);
    if (!signCut || group->countShapes() == 0) {
        setImportError(signCut ? reasonText("the SignCut Pro file holds no paths")
                               : reasonText("not a SignCut Pro file"));
        return nullptr;
    }
    Matrix2x3 m = group->transform;
    m.scaleByPoint(DocumentPrefs::flipForView(m_scale));
    group->setTransform(m);
    // Once for all children: marking the group per child costs a walk over those before it.
    group->markChanged();
    return group.release();
}

bool SCProTranslator::readDocument(QIODevice *device)
{
    QXmlStreamReader reader(device);
    return readRoot(reader);
}

bool SCProTranslator::readRoot(QXmlStreamReader &reader)
{
    reader.readNext(); // the document's first token
    if (!reader.readNextStartElement() || reader.name() != kSignCut)
        return false;
    while (reader.readNextStartElement()) {
        if (reader.name() == kImage)
            readImage(reader);
        else
            reader.skipCurrentElement();
    }
    return true;
}

void SCProTranslator::readImage(QXmlStreamReader &reader)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == kScale)
            readScale(reader);
        else if (reader.name() == kPaths)
            readPaths(reader);
        else
            reader.skipCurrentElement();
    }
}

void SCProTranslator::readScale(QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    if (attributes.hasAttribute(QLatin1StringView("x")))
        m_scale.x = readFloat(attributes.value(QLatin1StringView("x")));
    if (attributes.hasAttribute(QLatin1StringView("y")))
        m_scale.y = readFloat(attributes.value(QLatin1StringView("y")));
    reader.skipCurrentElement();
}

void SCProTranslator::readPaths(QXmlStreamReader &reader)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == kPath)
            readPath(reader);
        else
            reader.skipCurrentElement();
    }
}

void SCProTranslator::readPath(QXmlStreamReader &reader)
{
    auto path = std::make_unique<PathShape>();
    path->cutSetting = cutSettingAt(0, false);
    while (reader.readNextStartElement()) {
        if (reader.name() != kNodes) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == kNode)
                readNode(reader, *path);
            else
                reader.skipCurrentElement();
        }
    }
    if (path->primCount() == 0)
        return;
    const int last = path->vertCount() - 1;
    if (path->vertexPos(last) == path->vertexPos(0)) {
        path->verts[0].setC1(path->verts.at(last).c1());
        path->prims[path->primCount() - 1].p1 = 0;
        path->verts.items.removeLast();
    }
    // Bounds follow on first use: flattening every curve now would cost more than the read.
    m_group->addChild(path.release(), false);
}

void SCProTranslator::readNode(QXmlStreamReader &reader, PathShape &path)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const int status = readInt(attributes.value(QLatin1StringView("status")));
    const Point2 point = readPair(attributes, QLatin1StringView("point"));
    const int n = path.vertCount();
    // A stroke cannot continue from nothing: a first node is a move whatever its status says.
    if ((status & kMoveStatus) || n == 0) {
        path.verts.append(vertexAt(point));
    } else {
        path.verts[n - 1].setC0(readPair(attributes, QLatin1StringView("bez1")));
        PathVertex v = vertexAt(point);
        v.setC1(readPair(attributes, QLatin1StringView("bez2")));
        path.verts.append(v);
    }
    if (n >= 1) {
        const PathVertex &from = path.verts.at(n - 1);
        const PathVertex &to = path.verts.at(n);
        const bool line = from.c0() == from.pos() && to.c1() == to.pos();
        path.prims.append(PathPrimitive{line ? PathPrimitive::Line : PathPrimitive::Cubic, n - 1, n});
    }
    reader.skipCurrentElement();
}

std::unique_ptr<Translator> newSCProTranslator()
{
    return std::make_unique<SCProTranslator>();
}
