/*
 * Turns the file traffic an emulated controller receives into stored files, started jobs and
 * recorded runs. One hook passes a command to the handler of the controller's family, which either
 * gathers bytes into a shared buffer while a transfer is open or decodes a file command. The files
 * themselves live in the controller's memory; this side keeps the transfer in progress, the test
 * settings and the record. A Ruida job stream counts as started when its end byte arrives, a
 * TopWisdom or Trocen job only when a start command follows its transfer.
 */
#include "support/DspControllerFiles.h"

#include "laser/dsp/DspPacket.h"

#include <QElapsedTimer>
#include <QThread>

namespace testsupport {

namespace {
const QByteArray kRuidaClose = QByteArray::fromHex("e700d7");
const QByteArray kRuidaUploadName = QByteArray::fromHex("e802e701");
const QByteArray kTrocenLead = QByteArray::fromHex("0001");
const QByteArray kTrocenNameRecord = QByteArray::fromHex("0001e702e801");
const QByteArray kTrocenStart = QByteArray::fromHex("0001d843");
const QByteArray kTopWisdomStart = QByteArray::fromHex("e104d100");
constexpr uint8_t kRuidaEnd = 0xD7;
constexpr qsizetype kRuidaSumRecord = 8; // E5 05, five value bytes, the end byte
constexpr qsizetype kTopWisdomHead = 20;
constexpr qsizetype kTopWisdomNameAt = 8;
constexpr qsizetype kTopWisdomNameSize = 8;
constexpr qsizetype kTrocenPayload = 1024;
constexpr qsizetype kTrocenNameRecordSize = 13;

int shortAt(const QByteArray &plain, qsizetype at)
{
    // Where readShort leaves the value untouched, -1 remains, and nameAt turns it into an empty
    // name.
    int value = -1;
    readShort(plain, at, value);
    return value;
}

bool ruidaSumMatches(const QByteArray &job)
{
    if (job.size() < kRuidaSumRecord)
        return false;
    const qsizetype record = job.size() - kRuidaSumRecord;
    if (uint8_t(job[record]) != 0xE5 || job[record + 1] != 0x05)
        return false;
    uint32_t sum = 0;
    for (qsizetype i = 0; i < record; ++i)
        sum += uint8_t(job[i]);
    int32_t stored = 0;
    // The stored sum covers the bytes before the record plus the final 0xD7, but not the record's
    // other bytes: if the bytes before it add up to 1000, the record must hold 1000 + 215 = 1215.
    return readAbs(job, record + 2, stored) && uint32_t(stored) == sum + kRuidaEnd;
}
} // namespace

DspControllerFiles::DspControllerFiles(DspControllerEmulator &controller) : m_controller(controller)
{
    // The empty prefix matches every command, so this hook gets whatever no longer prefix claims.
    controller.setCommandHook(QByteArray(), [this](const QByteArray &plain) {
        // Held for the whole handler, so the private methods rely on it and must not lock again:
        // the mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_mutex);
        switch (m_controller.family()) {
        case DspFamily::Ruida:
            return ruida(plain);
        case DspFamily::TopWisdom:
            return topWisdom(plain);
        case DspFamily::Trocen:
            return trocen(plain);
        }
        // The full type is written out because the lambda's return type is deduced, and a bare
        // std::nullopt would not match the other returns.
        return std::optional<QList<QByteArray>>();
    });
}

QList<QByteArray> DspControllerFiles::startedJobs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}

bool DspControllerFiles::waitForStartedJobs(qsizetype count, int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    // Polls through startedJobs(), which locks for each look; holding the mutex across the loop
    // would keep the hook from ever adding a job.
    while (startedJobs().size() < count) {
        if (waited.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

QList<bool> DspControllerFiles::checksumsValid() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_checksums;
}

QStringList DspControllerFiles::runFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runs;
}

int DspControllerFiles::aborts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aborts;
}

void DspControllerFiles::setIgnoreDeletes(bool ignore)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ignoreDeletes = ignore;
}

void DspControllerFiles::setRunTime(const QString &name, int32_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runTimes[name] = ms;
}

void DspControllerFiles::dropNameRecordsFrom(int position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropFrom = position;
}

QString DspControllerFiles::nameAt(int index) const
{
    // QMap keys come sorted by name, so positions follow the names, not the order of arrival, and
    // shift after a delete: with A, B and C stored, removing A makes B index 0.
    const QStringList names = m_controller.files().keys();
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

void DspControllerFiles::jobArrived(const QByteArray &job)
{
    m_started.append(job);
    // One entry per started job keeps this list in step with m_started; for TopWisdom and Trocen
    // it is false.
    m_checksums.append(m_controller.family() == DspFamily::Ruida && ruidaSumMatches(job));
}

std::optional<QList<QByteArray>> DspControllerFiles::ruida(const QByteArray &plain)
{
    // An empty list means acknowledge and send nothing more, whereas nullopt hands the command
    // back to the controller.
    const QList<QByteArray> ackOnly;
    // Checked before any command decoding, since job data may begin with the same bytes as a
    // command.
    if (m_receiving) {
        if (plain == kRuidaClose) {
            // An upload closes with it; a job stream that did not end is broken off with it.
            if (m_uploading)
                m_controller.receiveFile(m_uploadName, m_buffer);
            else
                ++m_aborts;
            m_receiving = m_uploading = false;
            m_buffer.clear();
            return ackOnly;
        }
        m_buffer.append(plain);
        // Only a job stream ends on 0xD7; an upload may contain packets ending in it and waits for
        // the close packet.
        if (!m_uploading && uint8_t(m_buffer.back()) == kRuidaEnd) {
            jobArrived(m_buffer);
            m_receiving = false;
            m_buffer.clear();
        }
        return ackOnly;
    }
    if (plain.isEmpty() || uint8_t(plain[0]) == 0xDA)
        return std::nullopt;
    if (plain.startsWith(kRuidaUploadName)) {
        m_receiving = m_uploading = true;
        m_uploadName = QString::fromLatin1(plain.mid(kRuidaUploadName.size()).chopped(1));
        m_buffer.clear();
        return ackOnly;
    }
    if (uint8_t(plain[0]) == 0xE8 && plain.size() >= 2) {
        const int first = shortAt(plain, 2);
        switch (plain[1]) {
        case 0x01: // the name of file `first` (1-based): the echo, the name, a zero
            return QList<QByteArray>{plain.left(4) + nameAt(first - 1).toLatin1() + '\0'};
        case 0x03:
            m_runs.append(nameAt(first - 1));
            return ackOnly;
        case 0x00:
            if (!m_ignoreDeletes) {
                if (first == 0) {
                    // keys() is a separate list, so removing files does not disturb the loop.
                    for (const QString &name : m_controller.files().keys())
                        m_controller.removeFile(name);
                } else {
                    m_controller.removeFile(nameAt(first - 1));
                }
            }
            return ackOnly;
        default:
            return ackOnly;
        }
    }
    // Must come before the job stream case: this packet ends in 0xD7 and would otherwise count as
    // a complete job.
    if (plain == kRuidaClose)
        return ackOnly;
    // Anything else starts a job stream.
    m_receiving = true;
    m_uploading = false;
    m_buffer = plain;
    // A job that fits in one packet is complete here, without passing through the receiving
    // branch.
    if (uint8_t(m_buffer.back()) == kRuidaEnd) {
        jobArrived(m_buffer);
        m_receiving = false;
        m_buffer.clear();
    }
    return ackOnly;
}

std::optional<QList<QByteArray>> DspControllerFiles::topWisdom(const QByteArray &plain)
{
    const QList<QByteArray> ackOnly;
    if (!m_receiving && plain.size() >= kTopWisdomHead && uint8_t(plain[0]) == 0xE2) {
        uint32_t length = 0;
        // The length is five 7-bit groups, highest first: 00 00 00 02 10 gives 2 * 128 + 16 = 272,
        // so 292 bytes are expected with the head.
        for (int g = 1; g <= 5; ++g)
            length = length << 7 | (uint8_t(plain[g]) & 0x7F);
        m_expected = kTopWisdomHead + qsizetype(length);
        m_receiving = true;
        m_buffer.clear();
    }
    if (m_receiving) {
        m_buffer.append(plain);
        if (m_buffer.size() >= m_expected) {
            QByteArray name = m_buffer.mid(kTopWisdomNameAt, kTopWisdomNameSize);
            // A shorter name is cut at its first zero; one that fills all eight bytes has none.
            const qsizetype zero = name.indexOf('\0');
            if (zero >= 0)
                name.truncate(zero);
            // receiveFile expects the XORed form, so the key goes back on over a copy; m_buffer
            // stays plain for the start command.
            QByteArray stored = m_buffer;
            xorDspBytes(m_controller.keyByte(), stored.data(), stored.size());
            m_controller.receiveFile(QString::fromLatin1(name), stored);
            m_uploadName = QString::fromLatin1(name);
            m_receiving = false;
        }
        return ackOnly;
    }
    if (plain == kTopWisdomStart) {
        // A refused file is not put in memory, so its start adds no job unless that name was
        // already stored.
        if (m_controller.files().contains(m_uploadName))
            jobArrived(m_buffer);
        return ackOnly;
    }
    if (plain.size() < 4 || uint8_t(plain[0]) != 0xE1)
        return std::nullopt;
    // Positions count from 0 here, while the Ruida and Trocen handlers subtract 1.
    const int index = shortAt(plain, 2);
    const QString name = nameAt(index);
    switch (plain[1]) {
    case 0x01:
        return QList<QByteArray>{plain.left(4) + name.toLatin1() + '\0'};
    case 0x06: {
        QByteArray answer = plain.left(4);
        appendAbs7(m_runTimes.value(name, 0), answer);
        return QList<QByteArray>{answer};
    }
    case 0x03:
        m_runs.append(name);
        return ackOnly;
    case 0x00:
        if (!m_ignoreDeletes)
            m_controller.removeFile(name);
        return ackOnly;
    default:
        return ackOnly;
    }
}

std::optional<QList<QByteArray>> DspControllerFiles::trocen(const QByteArray &plain)
{
    const QList<QByteArray> ackOnly;
    const bool datagrams = m_controller.udpPort() != 0;
    if (m_receiving) {
        // Over UDP each packet carries two leading bytes that are not file data. A 2500-byte file
        // thus yields payloads of 1024, 1024 and 452, and the last one closes the transfer.
        const QByteArray payload = datagrams ? plain.mid(2) : plain;
        m_buffer.append(payload);
        // The last packet is the short one (the files here are never a multiple of 1024).
        if (payload.size() < kTrocenPayload) {
            QByteArray stored = m_buffer;
            xorDspBytes(m_controller.keyByte(), stored.data(), stored.size());
            m_controller.receiveFile(m_uploadName, stored);
            m_receiving = false;
        }
        return ackOnly;
    }
    if (plain.startsWith(kTrocenNameRecord)) {
        const QByteArray rest = plain.mid(kTrocenNameRecord.size());
        m_uploadName = QString::fromLatin1(rest.left(rest.indexOf('\0')));
        m_receiving = true;
        m_buffer.clear();
        return ackOnly;
    }
    if (plain == kTrocenStart) {
        if (m_controller.files().contains(m_uploadName))
            jobArrived(m_buffer);
        return ackOnly;
    }
    if (!plain.startsWith(kTrocenLead) || plain.size() < 4 || uint8_t(plain[2]) != 0xE7)
        return std::nullopt;
    switch (plain[3]) {
    case 0x01: { // name queries: E7 01 and the 1-based position as two bytes, repeated
        QByteArray records;
        // Queries sit at offsets 2, 6, 10 and so on; an incomplete one at the end is ignored. All
        // records go back joined in a single answer.
        for (qsizetype at = 2; at + 4 <= plain.size(); at += 4) {
            const int position = uint8_t(plain[at + 2]) << 8 | uint8_t(plain[at + 3]);
            if (m_dropFrom > 0 && position >= m_dropFrom)
                continue;
            QByteArray record = plain.mid(at, 4);
            QByteArray name = nameAt(position - 1).toLatin1();
            // Pads the name to 13 bytes, with at least one zero: "JOB" gets ten, making a 17-byte
            // record with the echoed query. A name of 13 bytes or more lengthens its record.
            name.append(QByteArray(std::max<qsizetype>(kTrocenNameRecordSize - name.size(), 1), '\0'));
            records.append(record + name);
        }
        return QList<QByteArray>{records};
    }
    case 0x03:
        m_runs.append(nameAt(shortAt(plain, 4) - 1));
        return ackOnly;
    case 0x00: {
        const int first = shortAt(plain, 4);
        if (!m_ignoreDeletes) {
            // Position 0 deletes every file; other values name one file, counted from 1.
            if (first == 0) {
                for (const QString &name : m_controller.files().keys())
                    m_controller.removeFile(name);
            } else {
                m_controller.removeFile(nameAt(first - 1));
            }
        }
        return ackOnly;
    }
    default:
        return ackOnly;
    }
}

} // namespace testsupport
