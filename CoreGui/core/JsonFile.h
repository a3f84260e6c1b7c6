#pragma once
// One small JSON document held as a tree of variants (maps, lists, scalars) with its file
// path and the text of the last error. Used for the program's small JSON files (profile
// list, tool windows, job dialogs); saving goes through a ".new" file and keeps ".old".

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class JsonFile
{
public:
    static JsonFile fromVariant(const QVariantMap &map);
    static JsonFile fromFile(const QString &path);

    // An empty path means the path the record already holds.
    bool load(const QString &path = QString());
    bool save(const QString &path = QString());
    // On a parse error the root keeps its previous value.
    bool parse(const QByteArray &bytes);
    QString toJsonText(bool indented) const;

    QVariant root;
    QString path;
    QString error;
    bool fileOpened = false;
};

// Values JSON cannot carry (unsigned integers, text lists, byte arrays, dates...) give
// converted == false and are left out of their object or array.
QJsonValue variantToJson(const QVariant &value, bool *converted);
QJsonObject variantMapToJson(const QVariantMap &map);
QJsonArray variantListToJson(const QVariantList &list);

QVariant jsonToVariant(const QJsonValue &value);
QVariant jsonObjectToVariant(const QJsonObject &object);
QVariant jsonArrayToVariant(const QJsonArray &array);
