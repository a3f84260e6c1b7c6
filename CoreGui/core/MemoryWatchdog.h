#pragma once
// A diagnostic that catches stray heap writes: sentinel blocks filled with a known pattern
// are spread over the heap and checked ten times a second by a background thread; damage is
// reported through the debug log. Nothing in the program creates one by itself; its thread
// runs only while a MemoryDiagnostic exists.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <array>
#include <atomic>
#include <memory>

constexpr int kSentinelWords = 1024;
constexpr qint32 kSentinelPattern = 42000042; // 0x0280DEAA: bytes AA DE 80 02 in memory

using SentinelBlock = std::array<quint32, kSentinelWords>;

// One sentinel block and what is known about its damage.
class MemoryDiagnosticEntry
{
public:
    explicit MemoryDiagnosticEntry(const QByteArray &entryName);

    int differingWords() const;
    bool isDamaged() const { return differingWords() > 0; }
    // "[  ok:<address> <name>]" or "[FAIL:<address> <name>]".
    QByteArray line() const;
    // The map of 32 word groups, the count of differing words and every damaged run's bytes.
    QByteArray damagePicture() const;
    // "memory block failed integrity check:<name>[ <n> bytes different]".
    QByteArray failureLine() const;

    std::shared_ptr<SentinelBlock> block;
    qint32 pattern = kSentinelPattern;
    QByteArray name;
    qint64 failedAt = 0;
};

// The checker. `mutex` guards `entries` and every read or write of the entries' blocks and
// failure times; the entries are owned by MemoryDiagnostic.
class MemoryDiagnosticThread : public QThread
{
    Q_OBJECT
public:
    explicit MemoryDiagnosticThread(QObject *parent = nullptr);

    // Ends the loop without waiting out its 100 ms pause.
    void stop();
    // The lines of a report of the whole list, in the order they are logged; entries found
    // damaged on the way are marked failed. Call with `mutex` held.
    QStringList reportLines();
    void logReport();

    QList<MemoryDiagnosticEntry *> entries;
    std::atomic<bool> running{false};
    std::atomic<qint32> loops{0};
    QMutex mutex;

signals:
    void loopComplete();
    void memoryFailure();

protected:
    void run() override;

private:
    QWaitCondition wake;
};

class MemoryDiagnostic : public QObject
{
    Q_OBJECT
public:
    // Meta-object construction (QMetaObject::newInstance) gets both options off.
    Q_INVOKABLE MemoryDiagnostic() : MemoryDiagnostic(false, false) {}
    MemoryDiagnostic(bool verbose, bool selfTest);
    ~MemoryDiagnostic() override;

    // Allocates a sentinel and adds it to the checker's list; the caller keeps it alive
    // until it is removed from that list.
    MemoryDiagnosticEntry *createEntry(const QByteArray &name);

    MemoryDiagnosticThread &checker() { return *thread; }
    const QList<std::shared_ptr<MemoryDiagnosticEntry>> &permanentEntries() const { return initEntries; }
    const QList<std::shared_ptr<MemoryDiagnosticEntry>> &rotatingEntries() const { return activeEntries; }

public slots:
    void loopComplete();
    void memoryFailed();
    // Damages a random word of a random block, so the detection can be watched working.
    void selfTestStep();

private:
    std::unique_ptr<MemoryDiagnosticThread> thread;
    quint64 initTarget = 64;
    quint64 activeTarget = 64;
    qint64 activeCounter = 0;
    QList<std::shared_ptr<MemoryDiagnosticEntry>> initEntries;
    QList<std::shared_ptr<MemoryDiagnosticEntry>> activeEntries;
    QTimer testTimer;
    bool verbose = false;
    bool failureSeen = false;
};

Q_DECLARE_METATYPE(MemoryDiagnostic *)
