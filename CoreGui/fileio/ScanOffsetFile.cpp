/*
 * Converts a table of scanning offsets between a list of rows and JSON text, and moves that text
 * to and from disk. Writing builds the whole document in memory before handing it to a save file.
 * Reading fetches the bytes under a size limit and then parses them, so the parser also works on
 * data that never was a file. Failures come back as a status or false plus a log line; no dialog
 * is raised here.
 */
#include "fileio/ScanOffsetFile.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>

namespace {

// Writer and parser share these keys, so changing one makes existing files lose that column or,
// for the table key, read as NoTable.
const QLatin1String kTableKey("ScanOffsets");
const QLatin1String kSpeedKey("Speed");
const QLatin1String kLineShiftKey("LineShift");
const QLatin1String kStartAdjustKey("StartAdjust");

// A field that is missing or not a number keeps what `value` held before.
void takeNumber(const QJsonObject &row, QLatin1String key, float &value)
{
    const QJsonValue v = row.value(key);
    if (v.isDouble())
        value = float(v.toDouble());
}

} // namespace

QByteArray ScanOffsetFile::toJson(const QList<ReverseInterval> &rows)
{
    QJsonArray table;
    for (const ReverseInterval &r : rows) {
        QJsonObject row;
        row.insert(kSpeedKey, double(r.Speed));
        row.insert(kLineShiftKey, double(r.LineShift));
        row.insert(kStartAdjustKey, double(r.StartAdjust));
        table.append(row);
    }
    QJsonObject root;
    root.insert(kTableKey, table);
    // An empty list still writes an empty array, which parse reports as Rows with no rows, not as
    // NoTable.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ScanOffsetFile::write(const QString &path, const QList<ReverseInterval> &rows)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "Scanning offsets: cannot write" << path << ":" << file.errorString();
        return false;
    }
    const QByteArray data = toJson(rows);
    // A short or failed write gives a count other than the data's size, and commitSaveFile is told
    // so.
    if (!commitSaveFile(file, file.write(data) == data.size())) {
        qDebug().noquote() << "Scanning offsets: cannot write" << path << ":" << file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

ScanOffsetFile::Contents ScanOffsetFile::parse(const QByteArray &data)
{
    Contents out;
    // Returning before the JSON parser runs keeps empty input Unreadable; the parser would call it
    // a ParseError.
    if (data.isEmpty())
        return out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "Scanning offsets parse error:" << error.errorString() << error.offset;
        out.status = Status::ParseError;
        return out;
    }
    // A root that is an array gives an empty object here and so ends as NoTable.
    const QJsonObject root = doc.object();
    if (!root.contains(kTableKey)) {
        out.status = Status::NoTable;
        return out;
    }
    const QJsonValue table = root.value(kTableKey);
    if (!table.isArray()) {
        out.status = Status::NotArray;
        return out;
    }
    out.status = Status::Rows;
    // Each field a row lacks carries on from the row before; the first row starts from zero.
    ReverseInterval row;
    for (const QJsonValue &element : table.toArray()) {
        // A skipped element leaves the carried values alone: {Speed 100, LineShift 0.1}, 5, {Speed
        // 200} gives two rows, the second with LineShift 0.1.
        if (!element.isObject())
            continue;
        const QJsonObject o = element.toObject();
        takeNumber(o, kSpeedKey, row.Speed);
        takeNumber(o, kLineShiftKey, row.LineShift);
        takeNumber(o, kStartAdjustKey, row.StartAdjust);
        out.rows.append(row);
    }
    return out;
}

ScanOffsetFile::Contents ScanOffsetFile::read(const QString &path)
{
    // A scanning-offset table is a settings file: a pipe, a device or a huge file is refused
    // unread, with the reason.
    QByteArray data;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, data);
    if (!read.ok()) {
        qDebug().noquote() << "Scanning offsets:" << path << "not read:" << read.reason;
        Contents out;
        // A missing file is logged like the others but leaves the reason empty, so callers can
        // tell it from a refused one.
        if (read.refusal != FileReadRefusal::Missing)
            out.reason = read.reason;
        return out;
    }
    if (data.isEmpty())
        qDebug().noquote() << "Scanning offsets:" << path << "is empty";
    return parse(data);
}
