// The timed copy of an unsaved project and the restore file that names it. A copy replaces
// the previous one only once it is complete, and the restore file is rewritten only for a
// copy that was: after a crash the next start finds either the last good pair or none. A copy
// that cannot be written is told in the console and the status line, once until one is again.
#include "ui/mainwindow/MainWindow.h"

#include "core/SafeFileWrite.h"
#include "core/AppGlobals.h"
#include "core/ProcessServices.h"
#include "core/SettingsFolder.h"
#include "document/LaserDocument.h"
#include "ui/prefs/AppPrefs.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The tick only looks at the clock; the wait itself is AutoSaveSeconds.
constexpr int kAutoSaveTickMs = 10000;
// Copies are always written in the current project format (kfpj2, FormatVersion 1), whatever
// the document was read from. No other number is a format the reader takes paths back from.
constexpr int32_t kAutoSaveFormatVersion = 1;
constexpr char kProjectExtension[] = "kfpj2";

bool isUntitled(const QString &path)
{
    return path.isEmpty() || path == QLatin1String(MainWindow::kUntitledPath);
}

// How long the status line says that auto-saves are written again.
constexpr int kWrittenAgainShownMs = 5000;

// Writes bytes through a file that takes the name only when complete; why it failed, empty
// when it did not.
QString writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    bool written = file.write(bytes) == bytes.size() && file.flush();
    // Read before the commit: a refused commit discards the file and its error with it.
    QString why = written ? QString() : file.errorString();
    if (!commitSaveFile(file, written) && why.isEmpty())
        why = file.errorString();
    return why;
}

QByteArray restoreFileBytes(const QString &projectLine, const QString &copyPath)
{
    return (projectLine + QLatin1Char('\n') + copyPath + QLatin1Char('\n')).toUtf8();
}

} // namespace

QString MainWindow::restoreFilePath()
{
    return settingsFolder() + QStringLiteral("/restore.kf");
}

void MainWindow::startAutoSaveTimer()
{
    if (autoSaveTimerId != 0 || !prefs || prefs->AutoSaveSeconds <= 0)
        return;
    autoSaveTimerId = startTimer(kAutoSaveTickMs, Qt::CoarseTimer);
    autoSaveStartedAt = timeSource->secondsSinceEpoch();
}

void MainWindow::stopAutoSaveTimer()
{
    if (autoSaveTimerId == 0)
        return;
    killTimer(autoSaveTimerId);
    autoSaveTimerId = 0;
}

QString MainWindow::chooseAutoSaveFile(const LaserDocument &doc)
{
    if (isUntitled(doc.filePath)) {
        // Fixed for the run: every auto-save of an untitled project replaces the same copy.
        if (autoSaveFile.isEmpty())
            autoSaveFile = documentsFolder() + QStringLiteral("/AutoSave_%1.%2")
                                                   .arg(QString::number(QCoreApplication::applicationPid(), 16),
                                                        QLatin1String(kProjectExtension));
        return autoSaveFile;
    }
    const QFileInfo project(doc.filePath);
    const QString stem = project.absolutePath() + QLatin1Char('/') + project.completeBaseName()
                         + QStringLiteral("_backup");
    // A file of the backup's name that this run did not write is the user's: the copy goes
    // to the first name beside it that is free or already this run's own.
    QString candidate = stem + QLatin1Char('.') + QLatin1String(kProjectExtension);
    for (int n = 1; QFileInfo::exists(candidate) && !autoSaveWritten.contains(candidate); ++n)
        candidate = stem + QStringLiteral("_%1.").arg(n) + QLatin1String(kProjectExtension);
    autoSaveFile = candidate;
    return autoSaveFile;
}

bool MainWindow::writeAutoSaveCopy(LaserDocument &doc, QIODevice *device)
{
    return doc.saveProject(device, kAutoSaveFormatVersion, doc.deviceName);
}

void MainWindow::autoSave()
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return;
    if (!doc->modified) {
        autoSaveStartedAt = timeSource->secondsSinceEpoch();
        return;
    }
    stopAutoSaveTimer();

    const QString copyPath = chooseAutoSaveFile(*doc);
    qDebug().noquote() << "DoAutoSave:" << copyPath;
    showHighlitMessage(tr("Auto-save in progress..."), false);
    // Once, so the message is drawn; the user's input waits, as it cannot change a project
    // that is being written.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The file that could not be written, and why; empty while all goes well.
    QString failedPath;
    QString why;
    QSaveFile copy(copyPath);
    if (copy.open(QIODevice::WriteOnly)) {
        // The copy is not a save: the document keeps what it was read as and stays unsaved.
        const int32_t formatVersion = doc->formatVersion;
        bool written = writeAutoSaveCopy(*doc, &copy);
        doc->formatVersion = formatVersion;
        // A full disk shows only once the buffer goes out; the commit below would discard the
        // reason along with the file.
        written = written && copy.flush() && copy.error() == QFileDevice::NoError;
        if (!written)
            why = copy.error() != QFileDevice::NoError ? copy.errorString() : tr("the project could not be written");
        if (commitSaveFile(copy, written)) {
            if (!autoSaveWritten.contains(copyPath))
                autoSaveWritten.append(copyPath);
            autoSaveStartedAt = timeSource->secondsSinceEpoch();
            const QString projectLine = isUntitled(doc->filePath) ? QLatin1String(kUntitledPath) : doc->filePath;
            why = writeWhole(restoreFilePath(), restoreFileBytes(projectLine, copyPath));
            if (!why.isEmpty()) {
                failedPath = restoreFilePath();
            } else if (!restoredCopy.isEmpty()) {
                // The restore file names the new copy now; one left elsewhere by the crash
                // would be found by nobody.
                if (restoredCopy != copyPath) {
                    autoSaveWritten.removeAll(restoredCopy);
                    QFile::remove(restoredCopy);
                }
                restoredCopy.clear();
            }
        } else {
            failedPath = copyPath;
            if (why.isEmpty())
                why = copy.errorString();
        }
    } else {
        failedPath = copyPath;
        why = copy.errorString();
    }

    ClearHighlitMessage_Slot();
    if (!failedPath.isEmpty())
        tellAutoSaveFailed(failedPath, why);
    else if (!autoSaveFailure.isEmpty())
        tellAutoSaveWrittenAgain(copyPath);
    startAutoSaveTimer();
}

void MainWindow::tellAutoSaveFailed(const QString &path, const QString &reason)
{
    const QString text = tr("Auto-save could not be written to %1: %2").arg(path, reason);
    // The text names its area already.
    qWarning().noquote() << text;
    // Every tick of a full disk fails alike: the console hears of the first of them, and the
    // status line keeps showing it once each attempt's own message has gone.
    if (autoSaveFailure.isEmpty()) {
        autoSaveFailure = text;
        appendConsoleMessage(text, true);
    }
    showHighlitMessage(autoSaveFailure, false);
}

void MainWindow::tellAutoSaveWrittenAgain(const QString &path)
{
    autoSaveFailure.clear();
    const QString text = tr("Auto-save written to %1").arg(path);
    qDebug().noquote() << text;
    appendConsoleMessage(text, false);
    showHighlitMessage(text, true);
    callLater(kWrittenAgainShownMs, &MainWindow::ClearHighlitMessage_Slot);
}

void MainWindow::keepRestoredCopy(const QString &projectLine, const QString &copyPath)
{
    restoredCopy = copyPath;
    // The copy is this run's to replace or remove from now on: a project's next copy goes to
    // the same name beside it instead of a new one.
    if (!autoSaveWritten.contains(copyPath))
        autoSaveWritten.append(copyPath);
    const QString why = writeWhole(restoreFilePath(), restoreFileBytes(projectLine, copyPath));
    if (!why.isEmpty())
        qWarning().noquote() << "Auto-save: the restore file could not be written again:" << why;
}

void MainWindow::removeRestoreFile()
{
    QFile restore(restoreFilePath());
    if (restore.exists() && !restore.remove())
        qDebug().noquote() << "Failed to remove restore file!" << restore.errorString();
}

void MainWindow::removeAutoSaveFiles()
{
    removeRestoreFile();
    if (!restoredCopy.isEmpty()) {
        autoSaveWritten.removeAll(restoredCopy);
        QFile::remove(restoredCopy);
        restoredCopy.clear();
    }
    if (autoSaveFile.isEmpty())
        return;
    // Only a copy this run wrote goes: the name alone may belong to a file of the user's.
    if (autoSaveWritten.removeAll(autoSaveFile) > 0)
        QFile::remove(autoSaveFile);
    autoSaveFile.clear();
}
