#pragma once
// Shared bits of the theme tests: colours as "#AARRGGBB" text for readable comparisons, the
// built-in theme documents to derive small broken ones from, and a settings folder of the
// test's own for the themes folder and "theme.ini".

#include "core/AppGlobals.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

inline QString argbText(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("invalid");
    return QStringLiteral("#%1").arg(c.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

// The built-in theme file as a JSON object, read from the compiled-in resources.
inline QJsonObject builtInThemeDocument(bool dark)
{
    QFile file(dark ? QStringLiteral(":/res/themes/classic_dark.json")
                    : QStringLiteral(":/res/themes/classic_light.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline QByteArray themeBytes(const QJsonObject &document)
{
    return QJsonDocument(document).toJson();
}

// Points the process's settings folder at a fresh temporary folder (or at `folder`) while it
// lives; the themes folder is below it.
class ScratchSettingsFolder
{
public:
    explicit ScratchSettingsFolder(const QString &folder = QString())
        : m_saved(appGlobals.settingsFolder),
          m_folder(folder.isEmpty() ? m_dir.path() : folder)
    {
        QDir().mkpath(m_folder);
        appGlobals.settingsFolder = m_folder;
    }
    ~ScratchSettingsFolder() { appGlobals.settingsFolder = m_saved; }
    ScratchSettingsFolder(const ScratchSettingsFolder &) = delete;
    ScratchSettingsFolder &operator=(const ScratchSettingsFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_folder; }
    QString themes() const { return m_folder + QStringLiteral("/themes"); }
    QString ini() const { return themes() + QStringLiteral("/theme.ini"); }

private:
    QTemporaryDir m_dir;
    QString m_saved;
    QString m_folder;
};

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
