#include "ui/dialogs/FileDialog.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "ui/prefs/AppPrefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>
#include <QWidget>

namespace {

constexpr int kStartWaitMs = 30000;
// Short enough that the window repaints and its timers fire while the dialog is up.
constexpr int kWaitSliceMs = 20;
const QString kMagic = QStringLiteral("KFDLG");

QString &programOverride()
{
    static QString path;
    return path;
}

// A line end inside a value would start a request line of its own ("M:S" after a caption
// ending in a line feed), so none reaches the file.
QString oneLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// "Images (*.png *.jpg)" -> "*.png;*.jpg": the text inside the parentheses, blanks as ";".
QString patternList(const QString &filter)
{
    const int open = filter.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    QString patterns = filter.mid(open + 1);
    patterns.chop(1);
    patterns.replace(QLatin1Char(' '), QLatin1Char(';'));
    return patterns;
}

QStringList extensionList(const QString &filter)
{
    QString patterns = patternList(filter);
    patterns.remove(QStringLiteral("*."));
    return patterns.split(QLatin1Char(';'));
}

bool inAnyFilter(const QString &extension, const QStringList &filters)
{
    for (const QString &filter : filters) {
        if (extensionList(filter).contains(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QByteArray requestText(QWidget *parent, const QString &caption, const QStringList &filters,
                       int filterIndex, const QString &folder, int mode, const QString &fileName,
                       const QString &suffix)
{
    // effectiveWinId: the handle of the window the parent is in, without making the parent
    // native itself.
    const qint64 owner = parent ? qint64(parent->window()->effectiveWinId()) : 0;
    QStringList pairs;
    for (const QString &filter : filters)
        pairs << oneLine(filter) << oneLine(patternList(filter));
    QString folderValue = oneLine(folder);
    folderValue.replace(QLatin1Char('/'), QLatin1Char('\\'));

    QString text = kMagic + QLatin1Char('\n');
    text += QStringLiteral("H:%1\n").arg(owner);
    text += mode == MessageBoxes::SaveFile ? QStringLiteral("M:S\n") : QStringLiteral("M:O\n");
    if (mode == MessageBoxes::OpenOneFile)
        text += QStringLiteral("O:S\n");
    else if (mode == MessageBoxes::OpenFiles)
        text += QStringLiteral("O:M\n");
    text += QStringLiteral("T:") + oneLine(caption) + QLatin1Char('\n');
    if (!suffix.isEmpty())
        text += QStringLiteral("E:") + oneLine(suffix) + QLatin1Char('\n');
    text += QStringLiteral("F:") + pairs.join(QLatin1Char('|')) + QLatin1Char('\n');
    text += QStringLiteral("I:%1\n").arg(filterIndex);
    text += QStringLiteral("P:") + folderValue + QLatin1Char('\n');
    if (!fileName.isEmpty())
        text += QStringLiteral("N:") + oneLine(fileName) + QLatin1Char('\n');
    return text.toUtf8();
}

// A C library exit status of -1, -2 or -3 arrives as 255, 254 or 253 outside Windows.
int signedExitCode(int code)
{
#ifdef Q_OS_WIN
    return code;
#else
    return code > 127 ? code - 256 : code;
#endif
}

enum class Exchange { Answered, Cancelled, QtDialog };

// Runs the file-dialog program on a request; the answer goes to *result and *filterIndex.
Exchange runProgram(const QString &program, QWidget *parent, const QString &caption,
                    const QStringList &filters, int *filterIndex, const QString &folder, int mode,
                    const QString &fileName, const QString &suffix, QStringList *result)
{
    // Created exclusively under a name of its own and readable by the owner only, so no other
    // user can plant a link or an answer, and a second dialog opened while one waits gets a
    // file of its own. Removed when this returns.
    QTemporaryFile request(
        QDir::tempPath() +
        QStringLiteral("/KerforaFileDialog_%1_XXXXXX.txt")
            .arg(QCoreApplication::applicationPid(), 0, 16));
    if (!request.open()) {
        if (fileLoggingOn)
            qDebug() << "KFFileDlg temporary file open failed" << request.errorString();
        return Exchange::QtDialog;
    }
    const QByteArray text =
        requestText(parent, caption, filters, *filterIndex, folder, mode, fileName, suffix);
    const bool written = request.write(text) == text.size() && request.flush();
    const QString path = request.fileName();
    request.close();
    if (!written) {
        if (fileLoggingOn)
            qDebug() << "KFFileDlg temporary file open failed" << request.errorString();
        return Exchange::QtDialog;
    }

    QProcess process;
    const QStringList args{path};
    process.start(program, args, QIODevice::ReadWrite);
    if (!process.waitForStarted(kStartWaitMs))
        return Exchange::QtDialog;

    bool qtDialog = false;
    // The events processed between the waits may be where the program's end is noticed; after
    // that waitForFinished answers false at once and the last wait's time-out error stays, so
    // the state is asked first or the loop would spin for ever.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(kWaitSliceMs)) {
        if (process.error() != QProcess::Timedout) {
            qtDialog = true;
            if (fileLoggingOn) {
                qDebug() << "KFFileDlg process launch error" << process.error()
                         << process.errorString();
                qDebug() << "Args:" << args;
            }
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // A crash leaves the exit code without meaning: what the program wrote is still read, the
    // filter index is left alone, and Qt's dialog follows.
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    if (crashed && !qtDialog) {
        qtDialog = true;
        if (fileLoggingOn) {
            qDebug() << "KFFileDlg process launch error" << process.error()
                     << process.errorString();
            qDebug() << "Args:" << args;
        }
    }
    const int code = crashed ? 0 : signedExitCode(process.exitCode());
    if (code < 0)
        return qtDialog ? Exchange::QtDialog : Exchange::Cancelled;

    QFile answer(path);
    if (answer.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&answer);
        in.setEncoding(QStringConverter::Utf8);
        in.setAutoDetectUnicode(true);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty())
                continue;
            if (line == kMagic) {
                qtDialog = true;
                break;
            }
            result->append(QString(line).replace(QLatin1Char('\\'), QLatin1Char('/')));
        }
        if (!crashed)
            *filterIndex = code;
    }
    return qtDialog ? Exchange::QtDialog : Exchange::Answered;
}

void runQtDialog(QWidget *parent, const QString &caption, const QStringList &filters,
                 int *filterIndex, const QString &folder, int mode, const QString &fileName,
                 bool bypassNative, QStringList *result)
{
    QFileDialog dialog(parent, caption);
    dialog.setNameFilters(filters);
    if (mode == MessageBoxes::SaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDirectory(folder);
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(mode == MessageBoxes::OpenFiles ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
        dialog.setDirectory(folder);
    }
    if (*filterIndex >= 0 && *filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(*filterIndex));
    if (bypassNative)
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) {
        *filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
        *result = dialog.selectedFiles();
    }
}

} // namespace

QString fileDialogProgram()
{
    if (!programOverride().isEmpty())
        return programOverride();
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/filepicker.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/filepicker");
#endif
}

void setFileDialogProgram(const QString &path)
{
    programOverride() = path;
}

QString completeSaveName(const QString &path, const QStringList &filters, int filterIndex,
                         const QString &suffix)
{
    const QFileInfo info(path);
    const bool hasExtension = info.fileName().contains(QLatin1Char('.'));
    const QString extension = info.suffix();
    if (suffix.isEmpty()) {
        if (hasExtension && inAnyFilter(extension, filters))
            return path;
        QString first;
        if (filterIndex >= 0 && filterIndex < filters.size()) {
            // A wildcard such as the "*" of "All files (*.*)" is no extension to add.
            const QStringList extensions = extensionList(filters.at(filterIndex));
            if (!extensions.isEmpty() && !extensions.first().contains(QLatin1Char('*')) &&
                !extensions.first().contains(QLatin1Char('?')))
                first = extensions.first();
        }
        if (first.isEmpty())
            return path;
        return QFileInfo(path + QLatin1Char('.') + first).absoluteFilePath();
    }
    if (!hasExtension)
        return QFileInfo(info.path() + QLatin1Char('/') + info.completeBaseName() +
                         QLatin1Char('.') + suffix)
            .absoluteFilePath();
    if (extension.compare(suffix, Qt::CaseInsensitive) == 0 || inAnyFilter(extension, filters))
        return path;
    return QFileInfo(path + QLatin1Char('.') + suffix).absoluteFilePath();
}

QStringList runFileDialog(QWidget *parent, const QString &caption, const QStringList &filters,
                          int *filterIndex, const QString &folder, int mode,
                          const QString &fileName, const QString &suffix)
{
    QStringList result;
    int unreported = 0;
    if (!filterIndex)
        filterIndex = &unreported;
    const AppPrefs *prefs = appGlobals.prefs;
    bool qtDialog = prefs && (prefs->BypassSystemDialogs || !prefs->UseExternalFileDialog);
    if (!qtDialog) {
        const QString program = fileDialogProgram();
        if (!QFileInfo::exists(program)) {
            if (fileLoggingOn)
                qDebug() << "filepicker not found at" << program;
            qtDialog = true;
        } else {
            const Exchange got = runProgram(program, parent, caption, filters, filterIndex,
                                            folder, mode, fileName, suffix, &result);
            if (got == Exchange::Cancelled)
                return result;
            qtDialog = got == Exchange::QtDialog;
        }
    }
    if (qtDialog)
        runQtDialog(parent, caption, filters, filterIndex, folder, mode, fileName,
                    prefs && prefs->BypassSystemDialogs, &result);
    if (mode == MessageBoxes::SaveFile && !result.isEmpty())
        result.first() = completeSaveName(result.first(), filters, *filterIndex, suffix);
    return result;
}
