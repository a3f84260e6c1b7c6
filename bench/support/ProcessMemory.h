#pragma once
// Memory figures of this process from /proc (Linux): resident and peak sizes, and a new start for
// the peak count, so that a bench can report what one step needed at its height.

#include <QByteArray>
#include <QFile>
#include <QString>

// A size field of /proc/self/status ("VmRSS", "VmHWM", "VmSize", ...) in kB; -1 when unknown.
inline long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts a new peak-resident-size count at the current size (5 to clear_refs); false when the
// kernel refused it.
inline bool resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}
