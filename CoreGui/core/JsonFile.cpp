/*
 * Reads a small JSON file into a tree of variants and writes such a tree back, reporting failures
 * through a return value and an error text. Loading passes the bytes of a bounded read to parse,
 * which builds the tree with the jsonToVariant family; saving runs the other way, through
 * toJsonText and the variantToJson family, into the safe file replacement. Both families recurse,
 * with containers calling back into the per-value function. Load and save share the stored path,
 * and a non-empty argument replaces it even when the operation then fails.
 */
#include "core/JsonFile.h"

#include "core/FileOps.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaType>

JsonFile JsonFile::fromVariant(const QVariantMap &map)
{
    JsonFile file;
    file.root = map;
    return file;
}

JsonFile JsonFile::fromFile(const QString &path)
{
    JsonFile file;
    // The return value is dropped here, so callers judge the outcome by the error text and
    // fileOpened of the record they receive.
    file.load(path);
    return file;
}

bool JsonFile::load(const QString &newPath)
{
    fileOpened = false;
    error.clear();
    if (!newPath.isEmpty())
        path = newPath;

    // Only a regular file within the bound: a FIFO, a device or a huge file in a settings
    // file's place is refused at once.
    QByteArray raw;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, raw);
    if (!read.ok()) {
        error = QStringLiteral("Unable to open file: %1\n%2").arg(path, read.reason);
        return false;
    }
    // Set before parsing: a false return with fileOpened true means the file was read but its JSON
    // is bad. Either way the old root survives a failure.
    fileOpened = true;
    // Round trip through QString so that malformed UTF-8 becomes replacement characters
    // instead of a parse error.
    const QByteArray bytes = QString::fromUtf8(raw).toUtf8();
    return parse(bytes);
}

bool JsonFile::parse(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    error.clear();
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        qDebug().noquote() << error;
        return false;
    }
    // Cleared only once the text has parsed, so a failed parse cannot lose the tree already held.
    root = QVariant();
    if (doc.isObject())
        root = jsonObjectToVariant(doc.object());
    else if (doc.isArray())
        root = jsonArrayToVariant(doc.array());
    return true;
}

bool JsonFile::save(const QString &newPath)
{
    error.clear();
    if (!newPath.isEmpty())
        path = newPath;

    // Through ".new", keeping the previous file as ".old": a full disk or a crash mid-write
    // cannot leave a truncated file under the real name.
    if (path.isEmpty()) {
        error = QStringLiteral("Unable to open file: ");
        return false;
    }
    FileOps files;
    QString reason;
    const SafeWriteStep step = replaceFileSafely(path, toJsonText(true).toUtf8(), files, &reason);
    switch (step) {
    case SafeWriteStep::Done:
        return true;
    case SafeWriteStep::OpenNew:
        error = QStringLiteral("Unable to open file: %1").arg(path);
        if (!reason.isEmpty())
            error += QLatin1Char('\n') + reason;
        break;
    case SafeWriteStep::WriteNew:
        error = QStringLiteral("Unable to write file: %1\n%2")
                    .arg(path, reason.isEmpty() ? QLatin1String(safeWriteStepName(step)) : reason);
        break;
    default:
        error = QStringLiteral("Unable to replace file: %1\n%2").arg(path, QLatin1String(safeWriteStepName(step)));
        break;
    }
    return false;
}

QString JsonFile::toJsonText(bool indented) const
{
    QJsonDocument doc;
    // The type must match exactly. A root that is neither a list nor a map, such as a fresh
    // record's, leaves the document null and gives an empty text.
    if (root.typeId() == QMetaType::QVariantList)
        doc = QJsonDocument(variantListToJson(root.toList()));
    else if (root.typeId() == QMetaType::QVariantMap)
        doc = QJsonDocument(variantMapToJson(root.toMap()));
    return QString::fromUtf8(doc.toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact));
}

QJsonValue variantToJson(const QVariant &value, bool *converted)
{
    *converted = true;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
        return QJsonValue(value.toInt());
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QJsonValue(value.toLongLong());
    // A float is widened, not rounded to its short decimal form: 0.1f is written as about
    // 0.10000000149.
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(value.toDouble());
    case QMetaType::QVariantMap:
        return variantMapToJson(value.toMap());
    case QMetaType::QVariantList:
        return variantListToJson(value.toList());
    case QMetaType::QString:
        return QJsonValue(value.toString());
    // A JSON null loads as this type, so it survives a load and save. An invalid QVariant has
    // another type and falls to the default case, which drops it.
    case QMetaType::Nullptr:
        return QJsonValue(QJsonValue::Null);
    default:
        *converted = false;
        return QJsonValue(QJsonValue::Undefined);
    }
}

QJsonObject variantMapToJson(const QVariantMap &map)
{
    QJsonObject object;
    const QStringList keys = map.keys();
    for (const QString &key : keys) {
        bool converted = false;
        const QJsonValue value = variantToJson(map.value(key), &converted);
        if (converted)
            object.insert(key, value);
    }
    return object;
}

QJsonArray variantListToJson(const QVariantList &list)
{
    QJsonArray array;
    for (const QVariant &element : list) {
        bool converted = false;
        const QJsonValue value = variantToJson(element, &converted);
        // A dropped element leaves no gap, so later ones move up: a list of 1, a date and 3
        // becomes [1,3].
        if (converted)
            array.append(value);
    }
    return array;
}

QVariant jsonToVariant(const QJsonValue &value)
{
    if (value.isObject())
        return jsonObjectToVariant(value.toObject());
    if (value.isArray())
        return jsonArrayToVariant(value.toArray());
    return value.toVariant();
}

// Wraps a QVariantMap even when the object is empty, so toJsonText recognises the type and writes
// {} again.
QVariant jsonObjectToVariant(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), jsonToVariant(it.value()));
    return map;
}

QVariant jsonArrayToVariant(const QJsonArray &array)
{
    QVariantList list;
    list.reserve(array.size());
    for (const QJsonValue &element : array)
        list.append(jsonToVariant(element));
    return list;
}
