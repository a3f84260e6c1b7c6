#pragma once
// The file side of an emulated DSP controller: a job streamed in and started, a file uploaded
// under its name into the file memory, and the list, run, run-time and delete commands on that
// memory, for Ruida, TopWisdom and Trocen. It answers through the emulator's command hooks, so
// it lives as long as the emulator serves; the test thread reads what it recorded.

#include "support/DspControllerEmulator.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <mutex>

namespace testsupport {

class DspControllerFiles
{
public:
    explicit DspControllerFiles(DspControllerEmulator &controller);

    // Jobs that arrived whole and were started, as the controller took them (plain bytes).
    QList<QByteArray> startedJobs() const;
    // Waits until `count` jobs have started. Without acknowledgements (serial, USB) the driver is
    // done once the last bytes are written, which can be before the controller has read them.
    bool waitForStartedJobs(qsizetype count, int timeoutMs = 2000) const;
    // Whether each started Ruida job's byte-sum record matched its bytes.
    QList<bool> checksumsValid() const;
    // Names of the stored files started by a run command.
    QStringList runFiles() const;
    // Transfers the driver broke off with the abort packet.
    int aborts() const;
    // The controller takes delete commands and keeps the files.
    void setIgnoreDeletes(bool ignore);
    // TopWisdom run times by stored name (milliseconds).
    void setRunTime(const QString &name, int32_t ms);
    // Trocen: name records left out of the batch answers from this 1-based position on.
    void dropNameRecordsFrom(int position);

private:
    std::optional<QList<QByteArray>> ruida(const QByteArray &plain);
    std::optional<QList<QByteArray>> topWisdom(const QByteArray &plain);
    std::optional<QList<QByteArray>> trocen(const QByteArray &plain);
    QString nameAt(int index) const; // 0-based in the memory's order, empty past the end
    void jobArrived(const QByteArray &job);

    DspControllerEmulator &m_controller;
    mutable std::mutex m_mutex;
    bool m_receiving = false;  // a job or an upload is arriving
    bool m_uploading = false;
    QString m_uploadName;
    QByteArray m_buffer;
    qsizetype m_expected = -1; // TopWisdom: the size its head announces
    QList<QByteArray> m_started;
    QList<bool> m_checksums;
    QStringList m_runs;
    int m_aborts = 0;
    bool m_ignoreDeletes = false;
    QMap<QString, int32_t> m_runTimes;
    int m_dropFrom = -1;
};

} // namespace testsupport
