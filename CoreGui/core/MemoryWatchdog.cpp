/*
 * Detects stray memory writes by keeping blocks filled with a known pattern and checking them
 * repeatedly on a background thread. After each pass the thread signals its owner, which adds
 * blocks up to a target and then keeps replacing random ones. The thread's list holds plain
 * pointers and is guarded by its mutex; ownership lies elsewhere, so an entry has to leave the
 * list before it is freed. A damaged entry is marked with the time of discovery, which keeps it
 * from being announced twice. Reports show it with its neighbours in address order.
 */
#include "core/MemoryWatchdog.h"

#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMapColumns = 32;
constexpr int kWordsPerColumn = kSentinelWords / kMapColumns;
constexpr int kCheckIntervalMs = 100;
constexpr int kSelfTestIntervalMs = 200;
constexpr quint32 kSelfTestMaxValue = 0x7FFFFFFF;
constexpr int kSelfTestMaxWord = kSentinelWords - 1; // words 0 to 1022
const char kThreadName[] = "MemDiagnostic";

// count × random / 2^32: an index below count from a 32-bit random number.
quint64 scaledRandom(quint64 count)
{
    // The count must stay below 2^32 or the product overflows 64 bits. With a count of 10 and a
    // random value of 0x80000000 the result is 5; a count of 0 gives 0.
    return (count * QRandomGenerator::global()->generate()) >> 32;
}

void logLine(const QByteArray &line)
{
    qDebug().noquote() << line;
}

void logLine(const QString &line)
{
    qDebug().noquote() << line;
}

QList<MemoryDiagnosticEntry *> byAddress(QList<MemoryDiagnosticEntry *> entries)
{
    // Sorts the by-value copy, so the checker's own list keeps its order. std::less gives
    // unrelated pointers a total order, which a plain < does not promise.
    std::sort(entries.begin(), entries.end(), std::less<MemoryDiagnosticEntry *>());
    return entries;
}

// Checks an entry not yet known as failed; on damage marks it and returns its failure line.
QByteArray checkEntry(MemoryDiagnosticEntry *entry)
{
    // An empty result means "nothing new": the entry is intact, has no block, or was marked
    // earlier. Callers sharing the list with the running thread hold its mutex.
    if (entry->failedAt != 0 || !entry->block || !entry->isDamaged())
        return QByteArray();
    entry->failedAt = QDateTime::currentMSecsSinceEpoch();
    return entry->failureLine();
}

void appendByte(QByteArray &out, unsigned char byte)
{
    static const char hex[] = "0123456789ABCDEF";
    // Printable bytes stay readable, so text written over a block can be recognised; others become
    // escapes, 0x0A as \x0A and 0xAB as \xAB.
    if (byte >= 0x20 && byte <= 0x7E) {
        out.append(char(byte));
    } else if (byte <= 0x0F) {
        out.append("\\x0");
        out.append(hex[byte]);
    } else {
        out.append("\\x");
        out.append(hex[byte >> 4]);
        out.append(hex[byte & 0x0F]);
    }
}

} // namespace

MemoryDiagnosticEntry::MemoryDiagnosticEntry(const QByteArray &entryName)
    : block(std::make_shared<SentinelBlock>())
    , name(entryName)
{
    block->fill(quint32(pattern));
}

int MemoryDiagnosticEntry::differingWords() const
{
    if (!block)
        return 0;
    return int(std::count_if(block->cbegin(), block->cend(), [this](quint32 w) { return w != quint32(pattern); }));
}

QByteArray MemoryDiagnosticEntry::line() const
{
    // Both state labels are five characters wide, so the addresses line up in a report.
    return QByteArray("[") + (failedAt != 0 ? "FAIL:" : "  ok:")
           + QByteArray::number(quintptr(this), 16) + ' ' + name + ']';
}

QByteArray MemoryDiagnosticEntry::failureLine() const
{
    QByteArray text = "memory block failed integrity check:" + name;
    const int diff = differingWords();
    if (diff > 0)
        text += ' ' + QByteArray::number(diff) + " bytes different";
    return text;
}

QByteArray MemoryDiagnosticEntry::damagePicture() const
{
    QByteArray picture;
    if (!block)
        return picture;
    const quint32 expected = quint32(pattern);
    const SentinelBlock &words = *block;
    // One character stands for each group of 32 words. Damage to words 40 and 41 marks only the
    // second column and adds (diff 2), followed by 40: and their eight bytes in quotes.
    for (int column = 0; column < kMapColumns; ++column) {
        const auto first = words.cbegin() + column * kWordsPerColumn;
        const bool damaged = std::any_of(first, first + kWordsPerColumn, [expected](quint32 w) { return w != expected; });
        picture.append(damaged ? '*' : '.');
    }
    picture += " (diff " + QByteArray::number(differingWords()) + ") ";
    int i = 0;
    while (i < kSentinelWords) {
        if (words[size_t(i)] == expected) {
            ++i;
            continue;
        }
        picture += QByteArray::number(i) + ":\"";
        // Advances the outer index too, so adjacent damaged words share one quoted run and each
        // word is visited once.
        for (; i < kSentinelWords && words[size_t(i)] != expected; ++i) {
            unsigned char bytes[sizeof(quint32)];
            // Copies the bytes in memory order, whatever the byte order of the machine.
            std::memcpy(bytes, &words[size_t(i)], sizeof bytes);
            for (unsigned char b : bytes)
                appendByte(picture, b);
        }
        picture += "\" ";
    }
    return picture;
}

MemoryDiagnosticThread::MemoryDiagnosticThread(QObject *parent)
    : QThread(parent)
{
    // Has to be set before the thread starts, as Qt takes the system thread name from it at that
    // moment.
    setObjectName(QString::fromLatin1(kThreadName));
}

void MemoryDiagnosticThread::stop()
{
    // Holding the mutex keeps the wake-up from falling between the test of running and the wait in
    // run, where it would be lost. This only asks the thread to end; the owner still has to wait
    // for it.
    QMutexLocker lock(&mutex);
    running = false;
    wake.wakeAll();
}

void MemoryDiagnosticThread::run()
{
    while (running) {
        {
            QMutexLocker lock(&mutex);
            for (MemoryDiagnosticEntry *entry : std::as_const(entries)) {
                const QByteArray failure = checkEntry(entry);
                if (failure.isEmpty())
                    continue;
                logLine(failure);
                // The report checks the whole list and marks other damaged entries as well, so the
                // rest of this loop skips them and one signal covers them all.
                logReport();
                // Emitted with the mutex held. The owner lives in another thread, so the slot is
                // queued; a direct call would deadlock when memoryFailed locks the same mutex.
                emit memoryFailure();
            }
        }
        ++loops;
        emit loopComplete();
        QMutexLocker lock(&mutex);
        // Tested again under the lock so a stop made since the pass began is not slept through.
        // The wait releases the mutex, letting the owner change the list meanwhile.
        if (running)
            wake.wait(&mutex, kCheckIntervalMs);
    }
}

QStringList MemoryDiagnosticThread::reportLines()
{
    const QList<MemoryDiagnosticEntry *> sorted = byAddress(entries);
    QStringList lines;
    lines << QStringLiteral("Memory Diagnostic:(%1) entries:%2").arg(loops.load()).arg(sorted.size());
    // Failed blocks are shown with the neighbour on either side, so the damage can be
    // related to whatever lies between them in memory; long intact stretches become "...".
    bool previousLogged = false;
    // With only the third of six entries failed, the output is entry 2, entry 3 with its picture,
    // entry 4, then "..."; entries 1, 5 and 6 are left out.
    bool previousFailed = false;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        MemoryDiagnosticEntry *entry = sorted[i];
        const QByteArray failure = checkEntry(entry);
        if (!failure.isEmpty())
            lines << QString::fromLatin1(failure);
        if (entry->failedAt != 0) {
            // Skipped when the neighbour is already listed, so an intact entry between two failed
            // ones appears once.
            if (!previousLogged && i > 0)
                lines << QString::fromLatin1(sorted[i - 1]->line());
            lines << QString::fromLatin1(entry->line() + "  " + entry->damagePicture());
            previousLogged = true;
            previousFailed = true;
        } else if (previousFailed && i > 0) {
            lines << QString::fromLatin1(entry->line());
            previousLogged = true;
            previousFailed = false;
        } else {
            if (previousLogged)
                lines << QStringLiteral("...");
            previousLogged = false;
            previousFailed = false;
        }
    }
    return lines;
}

void MemoryDiagnosticThread::logReport()
{
    // Does not lock: both the checking loop and memoryFailed call it with the mutex already held.
    const QStringList lines = reportLines();
    for (const QString &line : lines)
        logLine(line);
}

MemoryDiagnostic::MemoryDiagnostic(bool verboseOption, bool selfTest)
    : thread(std::make_unique<MemoryDiagnosticThread>())
    , verbose(verboseOption)
{
    connect(thread.get(), &MemoryDiagnosticThread::loopComplete, this, &MemoryDiagnostic::loopComplete);
    connect(thread.get(), &MemoryDiagnosticThread::memoryFailure, this, &MemoryDiagnostic::memoryFailed);
    if (!thread->isRunning()) {
        // Must be true before the start, or run would return without a single pass. The signals
        // are connected earlier so that the first pass is not missed.
        thread->running = true;
        thread->start(QThread::InheritPriority);
    }
    if (selfTest) {
        connect(&testTimer, &QTimer::timeout, this, &MemoryDiagnostic::selfTestStep);
        testTimer.setInterval(kSelfTestIntervalMs);
        testTimer.start();
    }
}

MemoryDiagnostic::~MemoryDiagnostic()
{
    testTimer.stop();
    // The order matters: no slot may add entries during shut-down, and the thread must have
    // finished before the list is emptied and its members go away.
    disconnect(thread.get(), nullptr, this, nullptr);
    thread->stop();
    thread->wait();

    QMutexLocker lock(&thread->mutex);
    // A last check catches damage done since the thread's final pass.
    for (MemoryDiagnosticEntry *entry : std::as_const(thread->entries)) {
        const QByteArray failure = checkEntry(entry);
        if (!failure.isEmpty())
            logLine(failure);
    }
    if (verbose || failureSeen) {
        logLine(QStringLiteral("Memory Diagnostic (%1): ").arg(thread->loops.load()));
        const QList<MemoryDiagnosticEntry *> sorted = byAddress(thread->entries);
        for (const MemoryDiagnosticEntry *entry : sorted) {
            if (entry->failedAt != 0)
                logLine(entry->line() + "  " + entry->damagePicture());
            else
                logLine(entry->line());
        }
    }
    thread->entries.clear();
}

MemoryDiagnosticEntry *MemoryDiagnostic::createEntry(const QByteArray &name)
{
    QMutexLocker lock(&thread->mutex);
    auto *entry = new MemoryDiagnosticEntry(name);
    // From here on the checker reads the entry. The caller owns it and must take it off this list,
    // under the mutex, before deleting it.
    thread->entries.append(entry);
    return entry;
}

void MemoryDiagnostic::loopComplete()
{
    // Runs once per checking pass. The initial set grows by one entry each time and is never
    // thinned out here; only when it is complete does the active set start.
    if (quint64(initEntries.size()) < initTarget) {
        const QByteArray name = "autoguard init " + QByteArray::number(initEntries.size());
        initEntries.append(std::shared_ptr<MemoryDiagnosticEntry>(createEntry(name)));
        return;
    }
    // With a target of 4 the set grows to 4; after that each pass drops one random entry and adds
    // a new one, so the watched addresses can change over time.
    while (quint64(activeEntries.size()) >= activeTarget) {
        const qsizetype victim = qsizetype(scaledRandom(quint64(activeEntries.size())));
        {
            // Off the checker's list before the last shared pointer frees the block.
            QMutexLocker lock(&thread->mutex);
            thread->entries.removeOne(activeEntries[victim].get());
        }
        activeEntries.removeAt(victim);
    }
    const QByteArray name = "autoguard active " + QByteArray::number(activeCounter);
    // Counts creations rather than current entries, so names stay unique after removals.
    ++activeCounter;
    activeEntries.append(std::shared_ptr<MemoryDiagnosticEntry>(createEntry(name)));
}

void MemoryDiagnostic::memoryFailed()
{
    logLine(QByteArray("Memory Diagnostics have detected corrupt sentinel blocks"));
    {
        QMutexLocker lock(&thread->mutex);
        // Logs a second report after the thread's own, including any damage found since then.
        thread->logReport();
    }
    // Makes the destructor print the full list even without the verbose option.
    failureSeen = true;
}

void MemoryDiagnostic::selfTestStep()
{
    // Keeps the checker from reading a block while it is being altered.
    QMutexLocker lock(&thread->mutex);
    if (thread->entries.size() < 2)
        return;
    MemoryDiagnosticEntry *entry = thread->entries[qsizetype(scaledRandom(quint64(thread->entries.size())))];
    const quint64 word = scaledRandom(kSelfTestMaxWord);
    const quint32 value = quint32(scaledRandom(kSelfTestMaxValue));
    // Damages the block on purpose, so the next pass exercises the whole detection path. An entry
    // that has already failed is not announced again.
    if (entry->block)
        (*entry->block)[size_t(word)] = value;
}
