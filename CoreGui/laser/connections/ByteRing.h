#pragma once
// A circular byte buffer between a connection and its I/O thread. The connection owns its
// rings; each operation takes the ring's mutex, so one thread may fill while another takes.
// `count` may be read without the mutex: on a read ring the I/O thread only adds and on a
// write ring it only takes, so the value the other side reads is a safe bound.

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <memory>

class ByteRing
{
public:
    ByteRing();
    ~ByteRing();

    ByteRing(const ByteRing &) = delete;
    ByteRing &operator=(const ByteRing &) = delete;

    // Drops any old storage and contents and gives the ring `capacity` bytes. When the storage
    // cannot be had the ring is left with capacity 0 and takes nothing.
    void allocate(int32_t capacity);
    // Stores as many of the bytes as fit; answers how many (0 when full).
    int32_t write(const uint8_t *src, int32_t length);
    // Takes at most `length` bytes, oldest first; answers how many.
    int32_t read(uint8_t *dst, int32_t length);
    // Takes one line of at most `length` bytes, delivered with its run of CR and LF bytes; 0
    // when no line end has arrived within `length` bytes. A full ring without a line end that
    // `length` covers is delivered whole, so a peer that never sends a line end cannot stall
    // the link.
    int32_t readLine(uint8_t *dst, int32_t length);
    // Empties the ring, keeping its storage.
    void reset();

    int32_t count() const { return m_count.load(std::memory_order_acquire); }
    int32_t capacity() const { return m_capacity.load(std::memory_order_acquire); }

private:
    int32_t takeLocked(uint8_t *dst, int32_t length);

    int32_t writeIndex = 0;
    int32_t readIndex = 0;
    std::atomic<int32_t> m_count{0};
    std::atomic<int32_t> m_capacity{0};
    std::unique_ptr<uint8_t[]> m_data;
    QMutex m_mutex;
};
