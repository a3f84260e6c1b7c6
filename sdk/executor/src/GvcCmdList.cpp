#include "executor/GvcCmdList.h"

#include "executor/GvcCmd.h"

#include <cstring>
#include <stdexcept>

namespace {
// Queue slots kept when the queue runs empty: about two UDP blocks of long-form packets.
constexpr std::size_t kKeptCapacity = 256;
} // namespace

GvcCmdList::GvcCmdList() = default;

GvcCmdList::~GvcCmdList()
{
    clear();
}

std::uint32_t GvcCmdList::add(GvcCmd *cmd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cmds.push_back(cmd);
    return m_totalLength += cmd->length();
}

GvcCmd *GvcCmdList::at(std::size_t index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index >= m_cmds.size())
        throw std::out_of_range("GvcCmdList::at");
    return m_cmds[index];
}

std::size_t GvcCmdList::count()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cmds.size();
}

std::uint32_t GvcCmdList::headLength()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cmds.empty() ? 0 : m_cmds.front()->length();
}

std::size_t GvcCmdList::fitting(std::uint32_t maxBytes, std::uint32_t &blockLength) const
{
    blockLength = 0;
    std::size_t taken = 0;
    while (taken < m_cmds.size() && blockLength + m_cmds[taken]->length() <= maxBytes) {
        blockLength += m_cmds[taken]->length();
        ++taken;
    }
    return taken;
}

void GvcCmdList::moveOut(std::size_t taken, std::uint8_t *dst)
{
    for (std::size_t i = 0; i < taken; ++i) {
        GvcCmd *cmd = m_cmds[i];
        std::memcpy(dst, cmd->data(), cmd->length());
        dst += cmd->length();
        m_totalLength -= cmd->length();
        delete cmd;
    }
    m_cmds.erase(m_cmds.begin(), m_cmds.begin() + static_cast<std::ptrdiff_t>(taken));
    // A queue that grew far beyond a block's worth gives its storage back once it is empty;
    // a block's worth is kept, since the queue refills at once while a job runs.
    if (m_cmds.empty() && m_cmds.capacity() > kKeptCapacity)
        std::vector<GvcCmd *>().swap(m_cmds);
}

std::unique_ptr<std::uint8_t[]> GvcCmdList::takeBlock(std::uint32_t maxBytes, std::uint32_t &length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cmds.empty())
        return nullptr;
    std::uint32_t blockLength = 0;
    const std::size_t taken = fitting(maxBytes, blockLength);
    const std::uint32_t padded = blockLength < kMinBlockLength ? kMinBlockLength : blockLength;
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[padded + 1]());
    moveOut(taken, block.get());
    length = padded;
    return block;
}

bool GvcCmdList::takeBlock(std::uint32_t maxBytes, std::vector<std::uint8_t> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cmds.empty())
        return false;
    std::uint32_t blockLength = 0;
    const std::size_t taken = fitting(maxBytes, blockLength);
    const std::uint32_t padded = blockLength < kMinBlockLength ? kMinBlockLength : blockLength;
    out.resize(padded + 1);
    std::memset(out.data() + blockLength, 0, padded + 1 - blockLength);
    moveOut(taken, out.data());
    out.resize(padded);
    return true;
}

void GvcCmdList::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (GvcCmd *cmd : m_cmds)
        delete cmd;
    std::vector<GvcCmd *>().swap(m_cmds);
    m_totalLength = 0;
}
