#include "utils/filesystem/mmfile.h"

#include "utils/filesystem/impl/pathImpl.h"
#include "utils/filesystem/path.h"
#include "utils/functional/guard.h"
#include "utils/log/UtilsLog.h"

#include <boost/iostreams/device/mapped_file.hpp>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <unistd.h>

namespace io = boost::iostreams;

namespace utils {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

template<typename Mapping>
void releaseQuietly(std::unique_ptr<Mapping> &mapping)
{
    // A failure to unmap leaves nothing to report to: the object is closed either way.
    try {
        if (mapping)
            mapping->close();
    } catch (...) {
    }
    mapping.reset();
}

// Runs the mapping's open; false after the line that says why.
template<typename Open>
bool guardedOpen(const char *operation, Open openMapping)
{
    try {
        if (openMapping())
            return true;
        UTILS_LOG(LogLevel::Error, "%s failed", operation);
    } catch (const std::exception &e) {
        UTILS_LOG(LogLevel::Error, "%s failed, %s", operation, e.what());
    } catch (...) {
        UTILS_LOG(LogLevel::Error, "%s failed", operation);
    }
    return false;
}

// Creates or empties the file and reserves size zero bytes for it.
void reserveFile(const std::string &name, std::uint64_t size)
{
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error(std::string("failed opening file: ") + std::strerror(errno));
    const int result = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    ::close(fd);
    if (result != 0)
        throw std::runtime_error(std::string("failed setting file size: ") + std::strerror(result));
}

} // namespace

// --- ro_mmfile ---

ro_mmfile::ro_mmfile() = default;

ro_mmfile::ro_mmfile(const path &file, std::uint64_t offset, std::uint64_t length, char separator)
    : m_separator(separator)
{
    open(file, offset, length);
}

ro_mmfile::ro_mmfile(ro_mmfile &&other) noexcept
    : m_mapping(std::move(other.m_mapping)), m_position(other.m_position), m_end(other.m_end),
      m_separator(other.m_separator)
{
    other.m_position = nullptr;
    other.m_end = nullptr;
}

ro_mmfile &ro_mmfile::operator=(ro_mmfile &&other) noexcept
{
    if (this != &other) {
        close();
        m_mapping = std::move(other.m_mapping);
        m_position = other.m_position;
        m_end = other.m_end;
        other.m_position = nullptr;
        other.m_end = nullptr;
    }
    return *this;
}

ro_mmfile::~ro_mmfile()
{
    close();
}

void ro_mmfile::setSeperator(char separator)
{
    m_separator = separator;
}

SdkError ro_mmfile::open(const path &file, std::uint64_t /*offset*/, std::uint64_t /*length*/)
{
    if (!file.isExist())
        return SdkError::NotFound;
    if (file.fileSize() == 0)
        return SdkError::OpenFailed;
    PointerGuard<io::mapped_file_source> guard(new (std::nothrow) io::mapped_file_source,
                                               [](io::mapped_file_source *p) { delete p; });
    if (!guard)
        return SdkError::OutOfMemory;
    const std::string name = fsimpl::systemPath(file.getPathW()).string();
    const bool opened = guardedOpen("ro_mmfile::open", [&] {
        guard->open(name);
        return guard->is_open();
    });
    if (!opened)
        return SdkError::OpenFailed;
    close();
    m_mapping.reset(guard.release());
    m_position = m_mapping->data();
    m_end = m_position + m_mapping->size();
    return SdkError::Success;
}

bool ro_mmfile::isOpen() const
{
    return m_mapping && m_mapping->is_open();
}

std::uint64_t ro_mmfile::size() const
{
    return isOpen() ? m_mapping->size() : 0;
}

const char *ro_mmfile::data() const
{
    return isOpen() ? m_mapping->data() : nullptr;
}

void ro_mmfile::setReadAtBegin()
{
    m_position = data();
}

bool ro_mmfile::isEOF() const
{
    if (m_end == nullptr)
        return false;
    return m_position >= m_end;
}

std::uint64_t ro_mmfile::lineCount() const
{
    if (!isOpen())
        return 0;
    const char *at = m_mapping->data();
    const char *end = at + m_mapping->size();
    std::uint64_t count = 0;
    while (at < end) {
        const void *hit = std::memchr(at, m_separator, static_cast<std::size_t>(end - at));
        if (hit == nullptr)
            break;
        ++count;
        at = static_cast<const char *>(hit) + 1;
    }
    if (end[-1] != m_separator)
        ++count;
    return count;
}

SdkError ro_mmfile::readLine(const char *&line, std::uint64_t &length)
{
    if (m_end == nullptr)
        return SdkError::NotOpen;
    const char *end = m_end;
    if (m_position >= end)
        return SdkError::EndOfData;
    line = m_position;
    const auto *hit = static_cast<const char *>(std::memchr(m_position, m_separator, static_cast<std::size_t>(end - m_position)));
    if (hit == nullptr) {
        // The end of the mapping ends the line; a CR there is part of it.
        length = static_cast<std::uint64_t>(end - m_position);
        m_position = end;
        return SdkError::Success;
    }
    length = static_cast<std::uint64_t>(hit - m_position);
    if (m_separator == kLF && length > 0 && hit[-1] == kCR)
        --length;
    m_position = hit + 1;
    return SdkError::Success;
}

void ro_mmfile::close()
{
    releaseQuietly(m_mapping);
    m_position = nullptr;
    m_end = nullptr;
}

// --- wo_mmfile ---

wo_mmfile::wo_mmfile() = default;

wo_mmfile::wo_mmfile(const path &file, std::uint64_t size)
{
    open(file, size);
}

wo_mmfile::wo_mmfile(wo_mmfile &&other) noexcept
    : m_mapping(std::move(other.m_mapping)), m_length(other.m_length)
{
    other.m_length = 0;
}

wo_mmfile &wo_mmfile::operator=(wo_mmfile &&other) noexcept
{
    if (this != &other) {
        close();
        m_mapping = std::move(other.m_mapping);
        m_length = other.m_length;
        other.m_length = 0;
    }
    return *this;
}

wo_mmfile::~wo_mmfile()
{
    close();
}

SdkError wo_mmfile::open(const path &file, std::uint64_t size)
{
    if (size == 0 && !file.isExist())
        return SdkError::InvalidArgument;
    PointerGuard<io::mapped_file_sink> guard(new (std::nothrow) io::mapped_file_sink,
                                             [](io::mapped_file_sink *p) { delete p; });
    if (!guard)
        return SdkError::OutOfMemory;
    const std::string name = fsimpl::systemPath(file.getPathW()).string();
    const bool opened = guardedOpen("wo_mmfile::open", [&] {
        if (size > 0)
            reserveFile(name, size);
        io::mapped_file_params params(name);
        params.flags = io::mapped_file::readwrite;
        if (size > 0)
            params.length = static_cast<std::size_t>(size);
        guard->open(params);
        return guard->is_open();
    });
    if (!opened)
        return SdkError::OpenFailed;
    close();
    m_mapping.reset(guard.release());
    m_length = size;
    return SdkError::Success;
}

bool wo_mmfile::isOpen() const
{
    return m_mapping && m_mapping->is_open();
}

std::uint64_t wo_mmfile::size() const
{
    return isOpen() ? m_length : 0;
}

char *wo_mmfile::data() const
{
    return isOpen() ? m_mapping->data() : nullptr;
}

SdkError wo_mmfile::write(const char *src, std::uint64_t len)
{
    return write(src, len, 0);
}

SdkError wo_mmfile::write(const char *src, std::uint64_t len, std::uint64_t pos)
{
    if (src == nullptr)
        return SdkError::InvalidArgument;
    if (!isOpen())
        return SdkError::NotOpen;
    const std::uint64_t length = size();
    if (len > length || pos > length || len > length - pos)
        return SdkError::OutOfRange;
    if (len > 0)
        std::memcpy(m_mapping->data() + pos, src, static_cast<std::size_t>(len));
    return SdkError::Success;
}

void wo_mmfile::close()
{
    releaseQuietly(m_mapping);
    m_length = 0;
}

CodecType encodeDetect(const path &file, std::uint64_t count)
{
    ro_mmfile mapped;
    if (mapped.open(file, count, 0) != SdkError::Success || mapped.data() == nullptr)
        return CodecType::Unknown;
    return encodeDetect(reinterpret_cast<const unsigned char *>(mapped.data()), static_cast<std::size_t>(mapped.size()));
}

} // namespace utils
