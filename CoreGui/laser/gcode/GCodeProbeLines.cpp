/*
 * Judges single reply lines by fixed markers and separators and takes from them a number, a name
 * or a yes/no answer. The readers look for their marker, cut away brackets or comments, split the
 * rest and check the fields before converting them. Nothing is remembered between calls, so lines
 * can be read in any order. The settings and configuration readers both convert through
 * finiteFloat, and the model and build readers both unwrap through bracketBody.
 */
#include "laser/gcode/GCodeProbeLines.h"

#include <QList>

#include <cmath>

namespace gcodeprobe {

namespace {

constexpr char kOptPrefix[] = "[OPT:";
constexpr char kModelPrefix[] = "[MODEL:";
constexpr char kBuildPrefix[] = "[BUILD:";
constexpr char kMachinePrefix[] = "[MSG:Using machine:";
constexpr char kMksBoard[] = "MKS DLC32";
constexpr char kMachineTypePrefix[] = "MTYP:";
// The board's name comes after the machine message's own text.
constexpr qsizetype kMksBoardFrom = 19;

bool isPrintableByte(unsigned char c)
{
    return (c >= 0x20 && c <= 0x7e) || c == '\r' || c == '\n';
}

// The text after `prefixLength` characters, trimmed, without its last character (the
// closing bracket).
QByteArray bracketBody(const QByteArray &line, qsizetype prefixLength)
{
    // Trimming comes first so that the character chopped is the bracket and not a trailing CR:
    // "[MODEL:Ortur]\r" gives "Ortur".
    QByteArray body = line.mid(prefixLength).trimmed();
    body.chop(1);
    return body;
}

std::optional<float> finiteFloat(const QByteArray &text)
{
    // toFloat accepts the words "inf" and "nan" as numbers, so its flag alone would let them
    // through.
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

int versionDigit(const QByteArray &line, qsizetype index)
{
    // QByteArray::at needs an index inside the array, so a short line is answered before the
    // access.
    if (index < 0 || index >= line.size())
        return 0;
    const char c = line.at(index);
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool isPrintable(const QByteArray &line)
{
    // An empty line passes, as it holds no byte to object to.
    for (const char c : line) {
        if (!isPrintableByte(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

QString escapedForLog(const QByteArray &line)
{
    QString out;
    out.reserve(line.size());
    for (const char c : line) {
        // Taken as unsigned, the byte 0xC3 is 195 and prints as "\xC3"; a signed char would be
        // negative here.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7e)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x")
                   + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

std::optional<OptionReport> readOptionReport(const QByteArray &line)
{
    if (!line.startsWith(kOptPrefix))
        return std::nullopt;
    const qsizetype start = qsizetype(sizeof kOptPrefix) - 1;
    // There is no trimming here, so the bracket must be the line's last character:
    // "[OPT:V,15,128]" leaves "V,15,128", read as 15 blocks and a buffer of 128.
    const QByteArray body = line.mid(start, line.size() - start - 1);
    const QList<QByteArray> fields = body.split(',');
    if (fields.size() <= 2)
        return std::nullopt;
    OptionReport report;
    report.plannerBlocks = fields.at(1).toInt();
    report.rxBufferSize = fields.at(2).toInt();
    return report;
}

QString modelFromModelLine(const QByteArray &line)
{
    if (!line.startsWith(kModelPrefix))
        return {};
    const QString body = QString::fromLatin1(bracketBody(line, qsizetype(sizeof kModelPrefix) - 1));
    // Longer names first: the first prefix that matches decides.
    static const struct
    {
        const char *prefix;
        const char *model;
    } kModels[] = {
        {"Ortur Laser Master 3", "Ortur LM3"},
        {"Ortur Laser Master 2 Pro", "Ortur LM2 Pro"},
        {"Ortur Laser Master 2", "Ortur LM2"},
        {"Ortur Aufero", "Ortur Aufero"},
        {"Ortur", "Ortur"},
    };
    for (const auto &m : kModels) {
        if (body.startsWith(QLatin1String(m.prefix)))
            return QString::fromLatin1(m.model);
    }
    return {};
}

bool buildLineNamesOrtur(const QByteArray &line)
{
    return line.startsWith(kBuildPrefix)
           && bracketBody(line, qsizetype(sizeof kBuildPrefix) - 1).startsWith("Ortur");
}

bool machineLineNamesMksBoard(const QByteArray &line)
{
    return line.startsWith(kMachinePrefix) && line.indexOf(kMksBoard, kMksBoardFrom) >= 0;
}

std::optional<SettingLine> readSettingLine(const QByteArray &line)
{
    if (!line.startsWith('$') || !line.contains('='))
        return std::nullopt;
    // The split comes before the comment is cut, so a second "=" anywhere in the line gives three
    // parts and no result.
    const QList<QByteArray> parts = line.mid(1).split('=');
    if (parts.size() != 2)
        return std::nullopt;
    bool keyOk = false;
    const int key = parts.at(0).toInt(&keyOk);
    if (!keyOk)
        return std::nullopt;
    QByteArray value = parts.at(1);
    // "$130=400.000 (x max travel, mm)" is cut to "400.000" and gives key 130, value 400.
    const qsizetype comment = value.indexOf(" (");
    if (comment > 0)
        value.truncate(comment);
    const std::optional<float> number = finiteFloat(value);
    if (!number)
        return std::nullopt;
    return SettingLine{key, *number};
}

std::optional<QByteArray> machineTypeOfStatus(const QByteArray &line)
{
    QByteArray body = line;
    if (body.startsWith('<'))
        body.remove(0, 1);
    // Without this the last field would keep the bracket: "<Idle|MTYP:GPRO>" has to give "GPRO",
    // not "GPRO>".
    if (body.endsWith('>'))
        body.chop(1);
    for (const QByteArray &part : body.split('|')) {
        if (part.startsWith(kMachineTypePrefix))
            return part.mid(qsizetype(sizeof kMachineTypePrefix) - 1);
    }
    return std::nullopt;
}

std::optional<float> readConfigSize(const QByteArray &line, const QByteArray &key)
{
    QByteArray text = line;
    const qsizetype hash = text.indexOf('#');
    if (hash >= 0)
        text.truncate(hash);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    text.replace('\t', ' ');
    // The blank after the key keeps a longer key that merely begins with it from matching, such as
    // "alpha_max_x" for "alpha_max".
    if (!text.startsWith(key + ' '))
        return std::nullopt;
    QList<QByteArray> words;
    for (const QByteArray &word : text.split(' ')) {
        if (!word.isEmpty())
            words.append(word);
    }
    // Repeated blanks leave empty words, which were skipped above, so "alpha_max   300 # mm" still
    // counts as two words and gives 300.
    if (words.size() != 2)
        return std::nullopt;
    const std::optional<float> size = finiteFloat(words.at(1));
    if (!size || *size <= 0.0f)
        return std::nullopt;
    return size;
}

} // namespace gcodeprobe
