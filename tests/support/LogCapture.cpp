/*
 * Diverts Qt's log output into a list shared by the whole process. Qt's handler is a plain
 * function with no object to reach, so the list is global, and a mutex guards it because any
 * thread may log.
 */
#include "support/LogCapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace testsupport {
namespace {

QMutex g_mutex;
QStringList g_messages;

void record(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&g_mutex);
    g_messages.append(message);
}

} // namespace

LogCapture::LogCapture()
{
    // Messages left by an earlier capture must not show up in this one.
    clear();
    previous = qInstallMessageHandler(record);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
}

QStringList LogCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

bool LogCapture::contains(const QString &text) const
{
    QMutexLocker lock(&g_mutex);
    for (const QString &m : std::as_const(g_messages)) {
        if (m.contains(text))
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}

} // namespace testsupport
