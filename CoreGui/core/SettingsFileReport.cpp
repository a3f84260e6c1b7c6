/*
 * Gathers reports of settings files that could not be used, then tells the user about them in one
 * message box. Entries collect in the shared instance through add(), and take() hands them over in
 * a form tellBrokenSettingsFiles() accepts. setUnreadableFileAside() renames a bad file out of the
 * way, and the path it returns says where the file now is, which is what an entry's keptAs
 * expresses.
 */
#include "core/SettingsFileReport.h"

#include "core/FileOps.h"
#include "core/MessageBoxes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The box was the main window's first; its texts keep their place in the catalogue.
struct SettingsFileReportTexts
{
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

} // namespace

SettingsFileReport &SettingsFileReport::instance()
{
    static SettingsFileReport report;
    return report;
}

void SettingsFileReport::add(const BrokenSettingsFile &entry)
{
    // The first report for a file wins: a later one with the same path is dropped unlogged, even
    // if its reason differs. Paths are compared as plain text, so two spellings of one file count
    // as two.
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
    // The swap empties the member, so each entry is handed out once; after that the same file can
    // be reported again.
    out.swap(m_files);
    return out;
}

QString setUnreadableFileAside(const QString &path, FileOps &files)
{
    const QString aside = path + QLatin1String(kUnreadableSettingsSuffix);
    // Just one aside copy is kept, so the older one goes first. If it cannot be removed, the
    // unreadable file is not touched and its own path is returned.
    if (QFileInfo::exists(aside) && !files.remove(aside)) {
        qWarning().noquote() << "Couldn't remove the older" << aside;
        return path;
    }
    if (!files.rename(path, aside)) {
        qWarning().noquote() << "Couldn't move the unreadable" << path << "aside to" << aside;
        // Returning the unchanged path tells the caller that the file still has its own name.
        return path;
    }
    return aside;
}

QString setUnreadableFileAside(const QString &path)
{
    FileOps real;
    return setUnreadableFileAside(path, real);
}

void tellBrokenSettingsFiles(const QList<BrokenSettingsFile> &files)
{
    if (files.isEmpty())
        return;
    QStringList parts;
    for (const BrokenSettingsFile &f : files) {
        const QString file = QDir::toNativeSeparators(f.file);
        // Both values go into a single arg() call: with chained calls, a file name containing %2
        // would have the reason put into it.
        QString part = f.missing           ? SettingsFileReportTexts::tr("%1 was missing.").arg(file)
                       : f.reason.isEmpty()
                           ? SettingsFileReportTexts::tr("%1 could not be read.").arg(file)
                           : SettingsFileReportTexts::tr("%1 could not be read: %2.").arg(file, f.reason);
        part += QLatin1Char('\n') + SettingsFileReportTexts::tr("Used instead: %1.").arg(f.usedInstead);
        // keptAs equal to file is what a failed setUnreadableFileAside() gives. An empty keptAs,
        // which suits a missing file, adds no line at all.
        if (f.keptAs == f.file)
            part += QLatin1Char('\n') + SettingsFileReportTexts::tr("The file was left as it is.");
        else if (!f.keptAs.isEmpty())
            part += QLatin1Char('\n') +
                    SettingsFileReportTexts::tr("The file was kept as %1.").arg(QDir::toNativeSeparators(f.keptAs));
        parts << part;
    }
    MessageBoxes::installed().showWarningMessage(
        SettingsFileReportTexts::tr("Settings Not Read"),
        SettingsFileReportTexts::tr("These settings files could not be used as they were:\n\n%1")
            .arg(parts.join(QStringLiteral("\n\n"))),
        false, false);
}
