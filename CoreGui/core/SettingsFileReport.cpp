#include "core/SettingsFileReport.h"

#include "core/FileOps.h"

#include <QDebug>
#include <QFileInfo>

SettingsFileReport &SettingsFileReport::instance()
{
    static SettingsFileReport report;
    return report;
}

void SettingsFileReport::add(const BrokenSettingsFile &entry)
{
    for (const BrokenSettingsFile &known : std::as_const(m_files)) {
        if (known.file == entry.file)
            return;
    }
    qWarning().noquote() << "Settings file" << entry.file << (entry.missing ? "missing;" : "not read;")
                         << "using" << entry.usedInstead << "- kept as" << entry.keptAs;
    m_files.append(entry);
}

QList<BrokenSettingsFile> SettingsFileReport::take()
{
    QList<BrokenSettingsFile> out;
    out.swap(m_files);
    return out;
}

QString setUnreadableFileAside(const QString &path, FileOps &files)
{
    const QString aside = path + QLatin1String(kUnreadableSettingsSuffix);
    if (QFileInfo::exists(aside) && !files.remove(aside)) {
        qWarning().noquote() << "Couldn't remove the older" << aside;
        return path;
    }
    if (!files.rename(path, aside)) {
        qWarning().noquote() << "Couldn't move the unreadable" << path << "aside to" << aside;
        return path;
    }
    return aside;
}

QString setUnreadableFileAside(const QString &path)
{
    FileOps real;
    return setUnreadableFileAside(path, real);
}
