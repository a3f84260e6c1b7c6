#include "laser/connections/ByteRing.h"

#include <QDebug>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;

bool isLineEnd(uint8_t byte)
{
    return byte == kCarriageReturn || byte == kLineFeed;
}

} // namespace

ByteRing::ByteRing() = default;

ByteRing::~ByteRing()
{
    QMutexLocker lock(&m_mutex);
    m_data.reset();
    writeIndex = 0;
    readIndex = 0;
    m_count.store(0, std::memory_order_release);
    m_capacity.store(0, std::memory_order_release);
}

void ByteRing::allocate(int32_t capacity)
{
    QMutexLocker lock(&m_mutex);
    m_data.reset();
    writeIndex = 0;
    readIndex = 0;
    m_count.store(0, std::memory_order_release);
    m_capacity.store(0, std::memory_order_release);
    if (capacity <= 0)
        return;
    m_data.reset(new (std::nothrow) uint8_t[size_t(capacity)]);
    if (!m_data) {
        qWarning() << "ByteRing: cannot allocate" << capacity << "bytes";
        return;
    }
    m_capacity.store(capacity, std::memory_order_release);
}

int32_t ByteRing::write(const uint8_t *src, int32_t length)
{
    if (!src || length <= 0)
        return 0;
    QMutexLocker lock(&m_mutex);
    const int32_t capacity = m_capacity.load(std::memory_order_relaxed);
    const int32_t stored = m_count.load(std::memory_order_relaxed);
    const int32_t n = std::min(length, capacity - stored);
    int32_t done = 0;
    while (done < n) {
        const int32_t piece = std::min(n - done, capacity - writeIndex);
        std::memcpy(m_data.get() + writeIndex, src + done, size_t(piece));
        writeIndex += piece;
        if (writeIndex == capacity)
            writeIndex = 0;
        done += piece;
    }
    m_count.store(stored + n, std::memory_order_release);
    return n;
}

int32_t ByteRing::read(uint8_t *dst, int32_t length)
{
    if (!dst || length <= 0)
        return 0;
    QMutexLocker lock(&m_mutex);
    return takeLocked(dst, length);
}

int32_t ByteRing::readLine(uint8_t *dst, int32_t length)
{
    if (!dst || length <= 0)
        return 0;
    // Scanning and taking under one hold of the mutex: a reset between the two must not hand
    // out bytes that were never scanned.
    QMutexLocker lock(&m_mutex);
    const int32_t capacity = m_capacity.load(std::memory_order_relaxed);
    const int32_t stored = m_count.load(std::memory_order_relaxed);
    const int32_t limit = std::min(length, stored);
    const auto byteAt = [&](int32_t offset) {
        int32_t index = readIndex + offset;
        if (index >= capacity)
            index -= capacity;
        return m_data[size_t(index)];
    };

    int32_t end = 0;
    while (end < limit && !isLineEnd(byteAt(end)))
        ++end;
    if (end == limit) {
        // Room for more would never come to a full ring that holds no line end.
        const bool stalled = capacity > 0 && stored == capacity && limit == capacity;
        if (!stalled)
            return 0;
        return takeLocked(dst, limit);
    }
    int32_t lineLength = end + 1;
    while (lineLength < limit && isLineEnd(byteAt(lineLength)))
        ++lineLength;
    return takeLocked(dst, lineLength);
}

void ByteRing::reset()
{
    QMutexLocker lock(&m_mutex);
    writeIndex = 0;
    readIndex = 0;
    m_count.store(0, std::memory_order_release);
}

int32_t ByteRing::takeLocked(uint8_t *dst, int32_t length)
{
    const int32_t capacity = m_capacity.load(std::memory_order_relaxed);
    const int32_t stored = m_count.load(std::memory_order_relaxed);
    const int32_t n = std::min(length, stored);
    int32_t done = 0;
    while (done < n) {
        const int32_t piece = std::min(n - done, capacity - readIndex);
        std::memcpy(dst + done, m_data.get() + readIndex, size_t(piece));
        readIndex += piece;
        if (readIndex == capacity)
            readIndex = 0;
        done += piece;
    }
    m_count.store(stored - n, std::memory_order_release);
    return n;
}
