#include "executor/GvcCmdList.h"

#include "executor/GvcCmd.h"

#include <cstring>
#include <stdexcept>

GvcCmdList::GvcCmdList() = default;

GvcCmdList::~GvcCmdList()
{
    clear();
}

std::uint32_t GvcCmdList::add(GvcCmd *cmd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cmds.push_back(cmd);
    m_totalLength += cmd->length();
    return m_totalLength;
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

std::unique_ptr<std::uint8_t[]> GvcCmdList::takeBlock(std::uint32_t maxBytes, std::uint32_t &length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cmds.empty())
        return nullptr;
    std::uint32_t blockLength = 0;
    std::size_t taken = 0;
    while (taken < m_cmds.size() && blockLength + m_cmds[taken]->length() <= maxBytes) {
        blockLength += m_cmds[taken]->length();
        ++taken;
    }
    const std::uint32_t padded = blockLength < kMinBlockLength ? kMinBlockLength : blockLength;
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[padded + 1]());
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < taken; ++i) {
        GvcCmd *cmd = m_cmds[i];
        std::memcpy(block.get() + at, cmd->data(), cmd->length());
        at += cmd->length();
        m_totalLength -= cmd->length();
        delete cmd;
    }
    m_cmds.erase(m_cmds.begin(), m_cmds.begin() + static_cast<std::ptrdiff_t>(taken));
    if (m_cmds.empty())
        std::vector<GvcCmd *>().swap(m_cmds);
    length = padded;
    return block;
}

void GvcCmdList::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (GvcCmd *cmd : m_cmds)
        delete cmd;
    std::vector<GvcCmd *>().swap(m_cmds);
    m_totalLength = 0;
}
