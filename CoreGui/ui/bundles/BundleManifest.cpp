/*
 * Converts between the bytes of a bundle's manifest and maps of its known fields. Reading passes
 * each array element through readBundleManifestEntry and keeps those with a filename, so that
 * entryFor can look them up by name. Writing takes the maps as they are and filters nothing.
 */
#include "ui/bundles/BundleManifest.h"

#include "core/InterfaceTables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

constexpr char kVersionKey[] = "version";
constexpr char kEntriesKey[] = "entries";
constexpr char kFilenameKey[] = "filename";
// A JSON number holds every whole number up to 2^53 exactly.
constexpr double kLargestExactWhole = 9007199254740992.0;

} // namespace

QVariantMap readBundleManifestEntry(const QJsonObject &entry)
{
    QVariantMap fields;
    for (const QString &name : BundleTextFields) {
        const QJsonValue value = entry.value(name);
        if (value.isString())
            fields.insert(name, value.toString());
    }
    for (const QString &name : BundleNumberFields) {
        const QJsonValue value = entry.value(name);
        if (!value.isDouble())
            continue;
        // The tests below let the cast to qulonglong stand without loss: 4096 passes, while -1,
        // 2.5 and 1e300 are left out as if the member were missing.
        const double number = value.toDouble();
        // A negative or fractional size has no unsigned value to give.
        if (number >= 0 && number <= kLargestExactWhole && std::floor(number) == number)
            fields.insert(name, qulonglong(number));
    }
    return fields;
}

QVariantMap BundleManifest::entryFor(const QString &filename) const
{
    // The first match wins, so a later entry with the same filename is not reached.
    for (const QVariantMap &entry : entries) {
        if (entry.value(QLatin1String(kFilenameKey)).toString() == filename)
            return entry;
    }
    return {};
}

bool parseBundleManifest(const QByteArray &bytes, BundleManifest *manifest, QString *why)
{
    *manifest = {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        *why = error.errorString();
        return false;
    }
    // For a document that is an array, object() gives an empty object, so the lookup can come
    // before isObject() is tested.
    const QJsonValue entries = doc.object().value(QLatin1String(kEntriesKey));
    if (!doc.isObject() || !entries.isArray()) {
        *why = QStringLiteral("it holds no list of entries");
        return false;
    }
    manifest->version = doc.object().value(QLatin1String(kVersionKey)).toString();
    for (const QJsonValue &value : entries.toArray()) {
        // An element that is not an object becomes an empty one, yields no filename and is skipped
        // without failing the manifest.
        const QVariantMap entry = readBundleManifestEntry(value.toObject());
        if (!entry.value(QLatin1String(kFilenameKey)).toString().isEmpty())
            manifest->entries.append(entry);
    }
    return true;
}

QByteArray writeBundleManifest(const QString &version, const QList<QVariantMap> &entries)
{
    QJsonArray list;
    for (const QVariantMap &entry : entries)
        list.append(QJsonObject::fromVariantMap(entry));
    const QJsonObject root{{QLatin1String(kVersionKey), version}, {QLatin1String(kEntriesKey), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
