#pragma once
// The support-information text: a JSON description of the build, the preferences and the
// system, compressed (Qt's format: 4-byte big-endian length, then a zlib stream) and
// Base64-encoded, which the user pastes into a support request and the crash log records.
// The viewer turns such a text back into a JSON tree model.

#include <QByteArray>
#include <QString>

class QJsonObject;
class QJsonModel;

// The uncompressed document (members "build", "prefs", "system"), serialised compactly.
// `prefs` is every preference as the preferences file holds it, from the holder of the
// preferences record; it goes under "prefs" without its secrets (supportPrefsWithoutSecrets).
QByteArray buildSupportInfoDocument(const QString &versionText, const QJsonObject &prefs);
QString buildSupportInfoJson(const QString &versionText, const QJsonObject &prefs);

// `prefs` with every member whose name says it holds a password, a key or a token left out,
// at any depth, and every secret listed for redaction (SecretRedaction.h) masked in the texts
// that remain.
QJsonObject supportPrefsWithoutSecrets(const QJsonObject &prefs);

// Real support texts are a few kilobytes; anything declaring more than this is refused
// rather than allocated.
constexpr qsizetype kMaxSupportDataBytes = 16 * 1024 * 1024;

// The JSON bytes of a support-information text; empty for anything malformed.
QByteArray decodeSupportData(const QString &text);
// A new parentless model (owned by the caller) loaded with the decoded JSON; empty when
// the text does not decode.
QJsonModel *loadSupportDataModel(const QString &text);
