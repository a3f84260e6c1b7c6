#pragma once
// The support-information text: a JSON description of the build, the preferences and the
// system, compressed (Qt's format: 4-byte big-endian length, then a zlib stream) and
// Base64-encoded, which the user pastes into a support request and the crash log records.
// The viewer turns such a text back into a JSON tree model.

#include <QByteArray>
#include <QString>

class AppPrefs;
class QJsonObject;
class QJsonModel;

// Writes every preference into `out` the way the preferences file holds them. The
// preferences record installs it; until then "prefs" stays an empty object.
using SupportPrefsWriter = void (*)(const AppPrefs *prefs, QJsonObject &out);
void setSupportPrefsWriter(SupportPrefsWriter writer);

// The uncompressed document (members "build", "prefs", "system"), serialised compactly.
QByteArray buildSupportInfoDocument(const QString &versionText, const AppPrefs *prefs);
QString buildSupportInfoJson(const QString &versionText, AppPrefs *prefs);

// Real support texts are a few kilobytes; anything declaring more than this is refused
// rather than allocated.
constexpr qsizetype kMaxSupportDataBytes = 16 * 1024 * 1024;

// The JSON bytes of a support-information text; empty for anything malformed.
QByteArray decodeSupportData(const QString &text);
// A new parentless model (owned by the caller) loaded with the decoded JSON; empty when
// the text does not decode.
QJsonModel *loadSupportDataModel(const QString &text);
