#pragma once

// The executor's queue of board command packets. It owns the packets it holds and hands them out
// as contiguous blocks of whole packets from the head. Every operation takes the queue's mutex.

#include "executor_export.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class GvcCmd;

class EXECUTOR_EXPORT GvcCmdList
{
public:
    // The shortest block a board takes; shorter blocks are padded with zero bytes.
    static constexpr std::uint32_t kMinBlockLength = 12;

    GvcCmdList();
    ~GvcCmdList();
    GvcCmdList(const GvcCmdList &) = delete;
    GvcCmdList &operator=(const GvcCmdList &) = delete;

    // Takes ownership; the new total length.
    std::uint32_t add(GvcCmd *cmd);
    // Still owned by the queue; throws std::out_of_range past the end.
    GvcCmd *at(std::size_t index);
    std::size_t count();
    // Read without the mutex (the job's flow control reads it while another thread may clear
    // the queue): flow decisions tolerate a stale value.
    std::uint32_t totalLength() const { return m_totalLength.load(std::memory_order_relaxed); }
    // Whole packets from the head while they fit in maxBytes, at least kMinBlockLength bytes
    // (zero padded); the block carries one zero byte past length. Null when the queue is empty
    // (length left as it was).
    std::unique_ptr<std::uint8_t[]> takeBlock(std::uint32_t maxBytes, std::uint32_t &length);
    // The same block written into out (resized to it, its storage kept for the next block);
    // false when the queue is empty.
    bool takeBlock(std::uint32_t maxBytes, std::vector<std::uint8_t> &out);
    // The length of the packet at the head, 0 when empty.
    std::uint32_t headLength();
    void clear();

private:
    // Whole packets from the head that fit in maxBytes, and their length.
    std::size_t fitting(std::uint32_t maxBytes, std::uint32_t &blockLength) const;
    // Copies the first taken packets to dst, deletes them and drops them from the queue.
    void moveOut(std::size_t taken, std::uint8_t *dst);

    std::mutex m_mutex;
    std::vector<GvcCmd *> m_cmds;
    std::atomic<std::uint32_t> m_totalLength{0};
};
