/*
 * Writes Qt messages to a log file while logging is on and hands them on to the previously
 * installed handler. Each message is redacted first, then formatted, written under a mutex and
 * passed on. An atomic flag lets threads skip the file work without locking, while the mutex
 * guards the stream itself and the folder override. Because the handler takes that mutex, code
 * here must not emit a Qt message while holding it.
 */
#include "core/LogHandler.h"

#include "core/ProcessServices.h"
#include "core/SecretRedaction.h"
#include "core/Version.h"

#include <QGuiApplication>
#include <QDate>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTime>

#include <cstdio>
#include <cstdlib>

std::atomic<bool> fileLoggingOn{false};

namespace {

// The stamp takes 12 characters and a terminator, as in "09:05:03.007".
constexpr int kTimeStampBufferSize = 32;

// The stream is only touched under this mutex: switching logging off closes it while
// other threads may be between the flag test and their write.
QMutex logMutex;
FILE *logFile = nullptr;
QString logFolderOverride;

// Atomic because messages can come from any thread; while it is null, passOn does nothing.
std::atomic<QtMessageHandler> previousHandler{nullptr};

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
}

} // namespace

char logLevelLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return 'D';
    case QtWarningMsg: return 'W';
    case QtCriticalMsg: return 'C';
    case QtFatalMsg: return 'F';
    default: return 'I';
    }
}

QByteArray formatLogLine(const QTime &time, QtMsgType type, const QByteArray &message,
                         const char *function, int line)
{
    char stamp[kTimeStampBufferSize];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", time.hour(), time.minute(),
                  time.second(), time.msec());
    QByteArray out;
    out.reserve(message.size() + 48);
    out += stamp;
    out += "  ";
    out += logLevelLetter(type);
    out += ": ";
    out += message;
    // Qt leaves the function name null in release builds unless QT_MESSAGELOGCONTEXT is defined,
    // and the line then ends after the message.
    if (function) {
        out += " (";
        out += function;
        out += ':';
        out += QByteArray::number(static_cast<unsigned>(line));
        out += ')';
    }
    out += '\n';
    return out;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Neither the file nor the handler after this one (the console) sees a listed secret.
    const QString message = redactSecrets(text);
    if (fileLoggingOn.load()) {
        const QByteArray line =
            formatLogLine(QTime::currentTime(), type, message.toLocal8Bit(), context.function,
                          context.line);
        QMutexLocker lock(&logMutex);
        // Tested again under the lock, since logging may have been switched off after the flag was
        // read.
        if (logFile)
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), logFile);
    }

    // The flush comes first because the previous handler may end the process itself, and abort
    // need not write out buffered streams. Its lock is released before passing on, so that handler
    // can log in turn.
    if (type == QtFatalMsg) {
        {
            QMutexLocker lock(&logMutex);
            if (logFile)
                std::fflush(logFile);
        }
        passOn(QtFatalMsg, context, message);
        std::abort();
    }
    passOn(type, context, message);
}

void installLogMessageHandler()
{
    previousHandler.store(qInstallMessageHandler(logMessageHandler));
}

QString logFilePath()
{
    QString folder;
    {
        QMutexLocker lock(&logMutex);
        folder = logFolderOverride;
    }
    if (folder.isEmpty())
        folder = documentsFolder();
    return folder + QStringLiteral("/%1Log.txt").arg(QLatin1String(kAppName));
}

void setLogFolder(const QString &folder)
{
    QMutexLocker lock(&logMutex);
    logFolderOverride = folder;
}

void setFileLogging(bool on)
{
    if (!on) {
        // Under the lock no writer can be half-way through a line, so the stream can
        // be closed at once.
        QMutexLocker lock(&logMutex);
        fileLoggingOn.store(false);
        if (logFile) {
            std::fclose(logFile);
            logFile = nullptr;
        }
        return;
    }

    // Must run before the lock is taken: logFilePath locks the same non-recursive mutex.
    const QString path = logFilePath();
    {
        QMutexLocker lock(&logMutex);
        // A stream that is already open is kept, so a changed folder counts only after switching
        // off and on. Append mode preserves earlier sessions.
        if (!logFile) {
            logFile = std::fopen(QFile::encodeName(path).constData(), "a");
            if (!logFile)
                return;
        }
        fileLoggingOn.store(true);
    }
    // Sent after the lock is released, because this message goes through the handler and becomes
    // the session's heading in the file.
    qDebug() << QGuiApplication::applicationDisplayName() << QDate::currentDate().toString();
}
