/*
 * Formats finished log entries as comma-separated lines and appends them to the job log. entryLine
 * passes the free texts through field, which keeps their commas, quotes and line breaks from
 * splitting a row; append then opens the file, writes one line and closes it again.
 */
#include "ui/mainwindow/JobLog.h"

#include "core/ProcessServices.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JobLog {

namespace {

// Leading characters a spreadsheet reads as the start of a formula.
bool startsLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

bool needsQuotes(const QString &text)
{
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

} // namespace

QString filePath()
{
    return documentsFolder() + QStringLiteral("/%1Jobs.csv").arg(QStringLiteral("Kerfora"));
}

QString field(const QString &text)
{
    // The apostrophe goes in before the quoting so that it ends up inside the quotes: =A1,"x"
    // becomes "'=A1,""x""".
    QString out = startsLikeFormula(text) ? QLatin1Char('\'') + text : text;
    if (needsQuotes(out)) {
        out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    return out;
}

QString entryLine(const Entry &entry)
{
    // The time skips field because ISO text holds no comma or quote. Empty texts still take their
    // place, keeping five columns.
    const QStringList fields{entry.started.toString(Qt::ISODate), field(entry.device), field(entry.project),
                             field(entry.sentFile), field(entry.result)};
    return fields.join(QLatin1Char(','));
}

bool append(const QString &path, const QString &line)
{
    // Asked before the open, since O_CREAT would make the file exist and the header would never be
    // written.
    const bool existed = QFileInfo::exists(path);
    // Non-blocking, then only a regular file: a FIFO or a device in the log's place would hold
    // the job's start until something read it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    QFile file;
    // From here the QFile owns the descriptor and closes it; the failure paths up to this point
    // must close it themselves.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    QByteArray bytes;
    if (!existed)
        bytes += QByteArray(kHeader) + '\n';
    bytes += line.toUtf8() + '\n';
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written;
}

} // namespace JobLog
