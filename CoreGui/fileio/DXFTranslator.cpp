#include "fileio/DXFTranslator.h"

#include "core/AppGlobals.h"

#include "core/LogHandler.h"
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapeops/JoinShapes.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"

#include <QDebug>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Extents further apart than this are a producer's placeholder, not a drawing.
constexpr double kMaxExtent = 1e8;

const char kLogPrefix[] = "DXF:";

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The published AutoCAD colour numbers. 10-249 run through 24 hues of 15 degrees, each in five
// brightness steps, full and half saturated; 250-255 are greys. 0 and 7 are black: 7 draws
// white on a dark CAD screen, and a laser layer that shows white on a white page would be lost.
std::array<QRgb, 256> buildAciTable()
{
    std::array<QRgb, 256> t{};
    const QRgb basics[10] = {qRgb(0, 0, 0),     qRgb(255, 0, 0),     qRgb(255, 255, 0), qRgb(0, 255, 0),
                             qRgb(0, 255, 255), qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 0, 0),
                             qRgb(128, 128, 128), qRgb(192, 192, 192)};
    for (int i = 0; i < 10; ++i)
        t[i] = basics[i];
    const int values[5] = {255, 165, 127, 76, 38};
    for (int i = 10; i < 250; ++i) {
        const int hue = (i - 10) / 10 * 15;
        const int step = (i % 10) / 2;
        const int high = values[step];
        const int low = (i % 2) ? high / 2 : 0;
        const int sector = hue / 60;
        const double f = (hue % 60) / 60.0;
        const int up = low + int((high - low) * f);
        const int down = low + int((high - low) * (1.0 - f));
        int r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = high; g = up; b = low; break;
        case 1: r = down; g = high; b = low; break;
        case 2: r = low; g = high; b = up; break;
        case 3: r = low; g = down; b = high; break;
        case 4: r = up; g = low; b = high; break;
        default: r = high; g = low; b = down; break;
        }
        t[i] = qRgb(r, g, b);
    }
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        t[250 + i] = qRgb(greys[i], greys[i], greys[i]);
    return t;
}

float unitsOfPreference(int value)
{
    switch (value) {
    case 1: return 10.0f;
    case 2: return 1000.0f;
    case 3: return 0.0254f;
    case 4: return 25.4f;
    case 5: return 304.8f;
    case 6: return 1000000.0f;
    default: return 1.0f;
    }
}

// 0 for a unit the import does not know, which leaves the scale as it was.
float unitsOfInsUnits(int value)
{
    switch (value) {
    case 1: return 25.4f;
    case 2: return 304.8f;
    case 4: return 1.0f;
    case 5: return 10.0f;
    case 6: return 1000.0f;
    case 7: return 1000000.0f;
    case 8: return 0.0000254f;
    default: return 0.0f;
    }
}

float toFloatOrZero(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return 0.0f;
    return float(v);
}

// QByteArrayView::trimmed, in line: the blanks it takes away are these.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView trimmedView(QByteArrayView v)
{
    qsizetype begin = 0, end = v.size();
    while (begin < end && isBlank(v[begin]))
        ++begin;
    while (end > begin && isBlank(v[end - 1]))
        --end;
    return v.sliced(begin, end - begin);
}

// A group code line as QByteArrayView::toInt reads it. Codes are short runs of digits, read
// here without the general conversion; anything else goes to it.
int parseCode(QByteArrayView line, bool *ok)
{
    const QByteArrayView t = trimmedView(line);
    constexpr qsizetype kShortDigits = 6;
    if (!t.isEmpty() && t.size() <= kShortDigits) {
        int v = 0;
        qsizetype i = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            v = v * 10 + (t[i] - '0');
        if (i == t.size()) {
            *ok = true;
            return v;
        }
    }
    return t.toInt(ok, 10);
}

// The bytes as the whole content of an emptied buffer: a plain copy into the capacity it has,
// without the general insertion append goes through.
void copyInto(QByteArray &buffer, const char *bytes, qint64 count)
{
    buffer.resize(count);
    if (count > 0)
        std::memcpy(buffer.data(), bytes, size_t(count));
}

} // namespace

DXFTranslator::DXFTranslator() = default;

DXFTranslator::~DXFTranslator()
{
    // A root still held here means the import did not hand it over.
    delete m_root;
}

QString DXFTranslator::name() const
{
    return QStringLiteral("AutoCAD DXF");
}

QColor DXFTranslator::aciColour(int number)
{
    static const std::array<QRgb, 256> table = buildAciTable();
    if (number < 0 || number > 255)
        return QColor(0, 0, 0);
    return QColor(table[size_t(number)]);
}

void DXFTranslator::setUnitsFromPreference(int dxfUnits)
{
    unitScale = unitsOfPreference(dxfUnits);
}

int DXFTranslator::toInt(const QByteArray &value)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

double DXFTranslator::toReal(const QByteArray &value)
{
    const QByteArrayView t = trimmedView(value);
    // Both conversions round correctly, so a plain decimal that the standard one reads whole
    // and in range reads the same; signs, words and values at the ends of the range go to the
    // toolkit's.
    if (!t.isEmpty() && t.front() != '+') {
        double v = 0.0;
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
        if (error == std::errc() && end == t.data() + t.size() && (std::isnormal(v) || v == 0.0))
            return v;
    }
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString DXFTranslator::toText(const QByteArray &value)
{
    return QString::fromUtf8(value.trimmed());
}

float DXFTranslator::mapX(double x) const
{
    return toFloatOrZero((x - extMinX) * double(unitScale));
}

float DXFTranslator::mapY(double y) const
{
    return toFloatOrZero((y - extMinY) * double(unitScale));
}

float DXFTranslator::mapLength(double length) const
{
    return toFloatOrZero(length * double(unitScale));
}

void DXFTranslator::beginReading(const char *data, qint64 length)
{
    m_data = data;
    m_length = data ? std::max<qint64>(length, 0) : 0;
    m_pos = 0;
    m_seenSections.clear();
    m_seekEnd = 0;
    m_seekExhausted = false;
    m_peekedAt = -1;
}

bool DXFTranslator::nextLineView(QByteArrayView &line)
{
    while (m_pos < m_length && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t'))
        ++m_pos;
    qint64 end = m_pos;
    while (end < m_length && !isLineEnd(m_data[end]))
        ++end;
    if (end >= m_length) {
        line = QByteArrayView(m_data + m_pos, m_length - m_pos);
        m_pos = m_length;
        return false;
    }
    qint64 after = end + 1;
    // CR LF and LF CR are one line end; a repeated CR or LF is a line end of its own.
    if (after < m_length && isLineEnd(m_data[after]) && m_data[after] != m_data[end])
        ++after;
    line = QByteArrayView(m_data + m_pos, after - m_pos);
    m_pos = after;
    return true;
}

bool DXFTranslator::nextLine(QByteArray &line)
{
    // Truncated, not cleared: the readers pass the same buffers for every line of the file,
    // and keeping their capacity saves an allocation per line.
    line.truncate(0);
    QByteArrayView view;
    const bool whole = nextLineView(view);
    copyInto(line, view.data(), view.size());
    return whole;
}

bool DXFTranslator::readPair(int &code, QByteArray &value)
{
    // The code is read where it lies, or taken from the peek just before; only the value is
    // copied out.
    if (m_pos == m_peekedAt) {
        code = m_peekedCode;
        m_pos = m_peekedEnd;
    } else {
        QByteArrayView codeLine;
        if (!nextLineView(codeLine))
            return false;
        bool ok = false;
        code = parseCode(codeLine, &ok);
        if (!ok)
            return false;
    }
    QByteArrayView line;
    const bool whole = nextLineView(line);
    // Only the line end goes: a value that has it and nothing else to trim keeps its buffer.
    qsizetype n = line.size();
    while (n > 0 && isLineEnd(line[n - 1]))
        --n;
    value.truncate(0);
    copyInto(value, line.data(), n);
    if (n > 0 && (std::isspace(uchar(value[0])) || std::isspace(uchar(value[n - 1]))))
        value = std::move(value).trimmed();
    return whole;
}

bool DXFTranslator::peekCode(int &code)
{
    const qint64 saved = m_pos;
    QByteArrayView codeLine;
    const bool whole = nextLineView(codeLine);
    const qint64 end = m_pos;
    m_pos = saved;
    if (!whole)
        return false;
    bool ok = false;
    code = parseCode(codeLine, &ok);
    if (ok) {
        // Almost every peek is followed by the read of the same pair.
        m_peekedAt = saved;
        m_peekedEnd = end;
        m_peekedCode = code;
    }
    return ok;
}

// One pair of the section scan, read where it lies: the value with its line end and
// surrounding blanks gone, as readPair leaves it.
bool DXFTranslator::scanPair(int &code, QByteArrayView &value)
{
    QByteArrayView codeLine;
    if (!nextLineView(codeLine))
        return false;
    bool ok = false;
    code = parseCode(codeLine, &ok);
    if (!ok)
        return false;
    const bool whole = nextLineView(value);
    value = trimmedView(value);
    return whole;
}

bool DXFTranslator::seekSection(const QByteArray &name)
{
    const bool fromStart = m_pos == 0;
    if (fromStart) {
        for (const auto &seen : std::as_const(m_seenSections)) {
            if (seen.first == name) {
                m_pos = seen.second;
                return true;
            }
        }
        m_pos = m_seekEnd;
        if (m_seekExhausted)
            return false;
    }
    int code = 0;
    QByteArrayView value;
    const auto stop = [&](bool found) {
        if (fromStart) {
            m_seekEnd = m_pos;
            m_seekExhausted = !found;
        }
        return found;
    };
    // Every pair of the sections passed over is read, but nothing of it is copied.
    while (scanPair(code, value)) {
        if (code != 0 || value != "SECTION")
            continue;
        if (!scanPair(code, value))
            return stop(false);
        if (code == 2) {
            if (fromStart)
                m_seenSections.append({value.toByteArray(), m_pos});
            if (value == name)
                return stop(true);
        }
    }
    return stop(false);
}

GroupShape *DXFTranslator::importData(const char *data, qint64 length)
{
    clearImportError();
    setUnitsFromPreference(DocumentPrefs::dxfUnits());
    autoDetectUnits = DocumentPrefs::dxfAutoDetectUnits();
    beginReading(data, length);

    const struct
    {
        const char *name;
        void (DXFTranslator::*reader)();
    } sections[] = {{"HEADER", &DXFTranslator::readHeader},
                    {"TABLES", &DXFTranslator::readTables},
                    {"OBJECTS", &DXFTranslator::readObjects}};
    for (const auto &section : sections) {
        m_pos = 0;
        if (seekSection(section.name)) {
            if (fileLoggingOn)
                qDebug().noquote() << kLogPrefix << section.name;
            (this->*section.reader)();
        }
    }
    m_pos = 0;
    if (seekSection("BLOCKS")) {
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "BLOCKS";
        readEntities(true);
        // A definition the section never ended is incomplete; it is not kept.
        if (m_block)
            dropBlock(std::move(m_block));
        m_inBlock = false;
        m_parent = nullptr;
    }
    resolveBlockInserts();

    m_pos = 0;
    if (!seekSection("ENTITIES")) {
        // Every section has been looked at by now.
        setImportError(m_seenSections.isEmpty() ? reasonText("not a DXF file")
                                                : reasonText("the DXF file has no ENTITIES section"));
        return nullptr;
    }
    if (fileLoggingOn)
        qDebug().noquote() << kLogPrefix << "ENTITIES";
    m_root = new GroupShape;
    m_parent = m_root;
    readEntities(false);
    m_parent = nullptr;
    for (const QList<DxfInsertRef> &refs : std::as_const(pendingInserts))
        for (const DxfInsertRef &ref : refs) {
            ref.parent->removeChild(ref.placeholder, false);
            delete ref.placeholder;
        }
    pendingInserts.clear();

    if (!m_root->firstChild()) {
        delete m_root;
        m_root = nullptr;
        setImportError(reasonText("the DXF file holds no entities that can be imported"));
        return nullptr;
    }
    const Point2 mirror = DocumentPrefs::flipForView({1.0f, 1.0f});
    assignImportLayers(colorMap());
    if (DocumentPrefs::dxfAutoClose() > 0.0f)
        joinOpenPaths();
    // A mirrored axis is also moved by the work area's size, as the export writes it, so that
    // an exported drawing comes back in place.
    const Point2 workArea = appGlobals.workspace.workAreaSize;
    Matrix2x3 m;
    m.scaleByPoint(mirror);
    m.translate({mirror.x < 0 ? workArea.x : 0.0f, mirror.y < 0 ? workArea.y : 0.0f});
    m_root->setTransform(m);
    m_root->markChanged();
    GroupShape *result = m_root;
    m_root = nullptr;
    return result;
}

void DXFTranslator::readHeader()
{
    QByteArray variable;
    int code = 0;
    QByteArray value;
    while (readPair(code, value)) {
        if (code == 0 && value == "ENDSEC")
            break;
        switch (code) {
        case 9:
            variable = value;
            break;
        case 10:
        case 20: {
            const double v = toReal(value);
            if (variable == "$EXTMIN")
                (code == 10 ? extMinX : extMinY) = v;
            else if (variable == "$EXTMAX")
                (code == 10 ? extMaxX : extMaxY) = v;
            break;
        }
        case 70:
            if (autoDetectUnits && variable == "$INSUNITS") {
                const float scale = unitsOfInsUnits(toInt(value));
                if (scale > 0.0f)
                    unitScale = scale;
            }
            break;
        default:
            break;
        }
    }
    if (extMaxX < extMinX || extMaxY < extMinY || extMaxX - extMinX > kMaxExtent
        || extMaxY - extMinY > kMaxExtent)
        extMinX = extMinY = extMaxX = extMaxY = 0.0;
}

void DXFTranslator::readTables()
{
    int code = 0;
    QByteArray value;
    while (readPair(code, value)) {
        if (code != 0)
            continue;
        if (value == "ENDSEC")
            break;
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << value;
        if (value == "LAYER")
            readLayer();
        else if (value == "STYLE")
            readTextStyle();
        else if (value == "LTYPE")
            readLineType();
        else if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "Unhandled entity:" << value;
    }
}

void DXFTranslator::readLayer()
{
    DxfLayer layer;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 2: layer.name = toText(value); break;
        case 5: layer.handle = toText(value); break;
        case 62: layer.colourNumber = toInt(value); break;
        case 70: layer.flags = toInt(value); break;
        case 420:
            layer.trueColour = uint32_t(toInt(value)) & 0xFFFFFFu;
            layer.hasTrueColour = true;
            break;
        default: break;
        }
    }
    // A negative number switches the layer off; beyond the table either way it has no colour.
    if (layer.colourNumber < 0) {
        layer.visible = false;
        layer.colourNumber = layer.colourNumber == std::numeric_limits<int32_t>::min()
                                 ? std::numeric_limits<int32_t>::max()
                                 : -layer.colourNumber;
    }
    if (layer.colourNumber < 256) {
        if (layer.hasTrueColour)
            layer.colour = QColor(int((layer.trueColour >> 16) & 0xFF), int((layer.trueColour >> 8) & 0xFF),
                                  int(layer.trueColour & 0xFF));
        else
            layer.colour = aciColour(layer.colourNumber);
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "Layer:" << layer.name << "idx:" << layer.colourNumber
                               << "RGB:" << layer.colour.red() << layer.colour.green() << layer.colour.blue();
    } else {
        qWarning().noquote() << kLogPrefix << "layer color > 255";
    }
    layers.insert(layer.name, layer);
}

void DXFTranslator::readTextStyle()
{
    DxfTextStyle style;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 2: style.name = toText(value); break;
        case 3: style.fontFile = toText(value); break;
        case 40: style.fixedHeight = toFloatOrZero(toReal(value)); break;
        case 41: style.widthFactor = toFloatOrZero(toReal(value)); break;
        case 1000: style.extendedString = toText(value); break;
        default: break;
        }
    }
    style.fontName = style.extendedString.isEmpty() ? style.fontFile.toLower() : style.extendedString;
    if (!style.name.isEmpty())
        textStyles.insert(style.name.toUpper(), style);
}

void DXFTranslator::readLineType()
{
    DxfLineType type;
    int count = 0;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 2: type.name = toText(value); break;
        case 40: type.patternLength = toFloatOrZero(toReal(value)); break;
        case 49: type.elements.append(toFloatOrZero(toReal(value))); break;
        case 73: count = toInt(value); break;
        default: break;
        }
    }
    if (!type.name.isEmpty() && count > 1 && type.patternLength > 0.0f)
        lineTypes.insert(type.name.toUpper(), type);
}

void DXFTranslator::readObjects()
{
    int code = 0;
    QByteArray value;
    while (readPair(code, value)) {
        if (code != 0)
            continue;
        if (value == "ENDSEC")
            break;
        if (value == "DICTIONARY")
            readDictionary();
        else if (value == "XRECORD")
            readXRecord();
    }
}

void DXFTranslator::readDictionary()
{
    QString handle;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        if (code == 5) {
            handle = toText(value);
        } else if (code == 3 && value == "ACAD_MTEXT_2008_RT") {
            if (!readPair(code, value))
                return;
            if (code == 360 && !handle.isEmpty()) {
                mtextDictionaries.insert(handle, toText(value));
                return;
            }
        }
    }
}

void DXFTranslator::readXRecord()
{
    QString handle;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        if (code == 5) {
            handle = toText(value);
        } else if (code == 1) {
            if (!handle.isEmpty())
                xrecordTexts.insert(handle, toText(value));
            return;
        }
    }
}

void DXFTranslator::applyCommonCode(int code, const QByteArray &value)
{
    switch (code) {
    case 5: {
        bool ok = false;
        m_handle = int32_t(value.toUInt(&ok, 16));
        if (!ok)
            m_handle = 0;
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "  ID:" << value;
        break;
    }
    case 8: {
        const auto found = layers.constFind(toText(value));
        if (found != layers.constEnd()) {
            m_layer = *found;
            m_colour = found->colour;
            m_visible = found->visible;
        }
        break;
    }
    case 60:
        m_visible = toInt(value) == 0;
        break;
    case 62: {
        const int n = toInt(value);
        if (n != 256)
            m_colour = aciColour(std::max(n, 0)); // beyond the table is black too
        break;
    }
    default:
        break;
    }
}

void DXFTranslator::joinOpenPaths()
{
    QList<GroupShape *> queue{m_root};
    for (qsizetype q = 0; q < queue.size(); ++q) {
        GroupShape *group = queue[q];
        QList<Shape *> paths;
        for (Shape *child = group->firstChild(); child;) {
            Shape *next = child->nextShape();
            if (child->kind() == ShapeKind::Path) {
                group->removeChild(child, false);
                paths.append(child);
            } else if (child->kind() == ShapeKind::Group) {
                queue.append(static_cast<GroupShape *>(child));
            }
            child = next;
        }
        while (!paths.isEmpty()) {
            const CutSetting *setting = paths.first()->cutSetting;
            QList<Shape *> batch;
            QList<Shape *> rest;
            for (Shape *p : paths)
                (p->cutSetting == setting ? batch : rest).append(p);
            paths = rest;
            const std::unique_ptr<JoinShapes> join = createJoin();
            join->tolerance = DocumentPrefs::dxfAutoClose();
            join->showProgress = true;
            join->recordUndo = false;
            join->setShapes(batch);
            // A cancelled batch stays as it was read.
            if (join->run())
                batch = join->joinedShapes;
            for (Shape *p : batch)
                if (p)
                    group->addChild(p, false);
        }
        group->markChanged();
    }
}

std::unique_ptr<JoinShapes> DXFTranslator::createJoin()
{
    return std::make_unique<JoinShapes>();
}

std::unique_ptr<Translator> createDxfTranslator()
{
    return std::make_unique<DXFTranslator>();
}
