#pragma once
// Values for preferences-record tests that change every field through its table entry.

#include "ui/prefs/AppPrefsField.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace testsupport {

// A value of the field's kind that differs from `v`. The float step is not a binary fraction,
// so a value that went through float and back as text shows any narrowing.
inline QJsonValue changedPrefsValue(AppPrefsField::Kind kind, const QJsonValue &v)
{
    switch (kind) {
    case AppPrefsField::Bool: return !v.toBool();
    case AppPrefsField::Int: return v.toDouble() + 7;
    case AppPrefsField::Float: return v.toDouble() + 0.3;
    case AppPrefsField::Text: return v.toString() + "-changed";
    case AppPrefsField::TextList: return QJsonArray{"one", "two"};
    case AppPrefsField::Bytes: return QString::fromLatin1(QByteArray("st\x01\xff").toBase64());
    case AppPrefsField::FontList:
        return QJsonArray{QJsonObject{{"flags", 2}, {"name", "Romans"}},
                          QJsonObject{{"flags", 0}, {"name", "Arial"}}};
    case AppPrefsField::TextMap: return QJsonObject{{"Dark", "/t/dark.json"}};
    case AppPrefsField::DoubleMap: return QJsonObject{{"Y", 1.5}};
    case AppPrefsField::Devices: break;
    }
    return v;
}

} // namespace testsupport
