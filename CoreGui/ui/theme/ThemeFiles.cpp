#include "ui/theme/ThemeFiles.h"

#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFileReport.h"
#include "core/SettingsFolder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>

QString themesFolder()
{
    const QString folder = settingsFolder() + QStringLiteral("/themes");
    QDir().mkpath(folder);
    return folder;
}

QString themeIniPath()
{
    return themesFolder() + QStringLiteral("/theme.ini");
}

QString startupThemePath()
{
    const QString iniPath = themeIniPath();
    QByteArray ini;
    const FileReadResult read = readRegularFile(iniPath, kMaxSettingsFileBytes, ini);
    if (!read.ok()) {
        // The next choice of a theme replaces the file; until then it stays as it is.
        if (read.refusal != FileReadRefusal::Missing) {
            qWarning().noquote() << "Theme: the choice in" << iniPath << "was not read:" << read.reason;
            SettingsFileReport::instance().add(
                {iniPath, false, QCoreApplication::translate("StartupTheme", "the System theme"), iniPath, read.reason});
        }
        return QString();
    }
    QByteArray line = ini.left(ini.indexOf('\n') < 0 ? ini.size() : ini.indexOf('\n') + 1);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString path = QString::fromUtf8(line);
    if (!path.isEmpty() && QFile::exists(path))
        return path;
    QFile::remove(themeIniPath());
    return QString();
}

bool writeThemeIni(const QString &path)
{
    // Replaced whole, so a crash or a full disk leaves the previous choice rather than an
    // empty file that the next start would delete.
    QSaveFile file(themeIniPath());
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Theme: cannot write" << file.fileName() << ":" << file.errorString();
        return false;
    }
    const QByteArray bytes = path.toUtf8();
    if (!commitSaveFile(file, file.write(bytes) == bytes.size())) {
        qWarning().noquote() << "Theme: cannot write" << file.fileName() << ":" << file.errorString();
        return false;
    }
    return true;
}
