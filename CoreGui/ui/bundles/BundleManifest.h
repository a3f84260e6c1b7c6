#pragma once
// The table of contents a bundle carries as "manifest.json": one JSON object per entry, saying
// what the entry is ("action"), its archive name ("filename"), its size, and where it came
// from, so that the import can put it in place and point the preferences at its new home.
// Free functions; the export writes the table, the import reads it.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

inline constexpr char kBundleManifestName[] = "manifest.json";

// The "action" of each kind of entry.
inline constexpr char kBundleActionDevice[] = "device";
inline constexpr char kBundleActionHotkeys[] = "hotkeys";
inline constexpr char kBundleActionPreferences[] = "preferences";
inline constexpr char kBundleActionLibrary[] = "library";
inline constexpr char kBundleActionArt[] = "art";

// One entry's members as a map: the members named in BundleTextFields when they are strings,
// those of BundleNumberFields (as an unsigned integer) when they are non-negative whole numbers;
// anything else is left out.
QVariantMap readBundleManifestEntry(const QJsonObject &entry);

struct BundleManifest
{
    QString version;
    // By "filename"; an entry without one is dropped.
    QList<QVariantMap> entries;

    // The entry of that archive name, or an empty map.
    QVariantMap entryFor(const QString &filename) const;
};

// Reads the manifest's bytes; false, with the reason in why, when they are no JSON object
// holding an "entries" array.
bool parseBundleManifest(const QByteArray &bytes, BundleManifest *manifest, QString *why);
// The manifest of the given entries (each a map of the fields above) under the version text.
QByteArray writeBundleManifest(const QString &version, const QList<QVariantMap> &entries);
