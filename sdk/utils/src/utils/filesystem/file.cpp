#include "utils/filesystem/file.h"

#include "utils/filesystem/impl/pathImpl.h"
#include "utils/filesystem/path.h"
#include "utils/functional/guard.h"
#include "utils/string/codec.h"

#include <fstream>
#include <limits>
#include <new>

namespace utils {

// Both files sit on a narrow stream: the wide one converts its units to and from UTF-8
// itself, so that a unit with no UTF-8 form fails the write instead of being dropped.
template<typename Char>
struct fileImplEx
{
    FileMode mode = FileMode::Read;
    std::uint64_t size = 0;
    std::fstream stream;
    // The low surrogate of a character whose high half a block read handed out last.
    char16_t pendingUnit = 0;
};

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr std::uint64_t kNoPosition = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint8_t kDirectionMask = 0x03;
constexpr std::uint8_t kTextBit = 0x80;
constexpr std::size_t kCountChunk = 64 * 1024;

bool isKnownMode(FileMode mode)
{
    switch (mode) {
    case FileMode::Read:
    case FileMode::Write:
    case FileMode::Append:
    case FileMode::ReadText:
    case FileMode::WriteText:
    case FileMode::AppendText:
        return true;
    }
    return false;
}

bool isReadMode(FileMode mode)
{
    return (static_cast<std::uint8_t>(mode) & kDirectionMask) == 1;
}

bool isTextMode(FileMode mode)
{
    return (static_cast<std::uint8_t>(mode) & kTextBit) != 0;
}

std::ios::openmode flagsOf(FileMode mode)
{
    switch (mode) {
    case FileMode::Read:
        return std::ios::in | std::ios::ate | std::ios::binary;
    case FileMode::Write:
        return std::ios::out | std::ios::trunc | std::ios::binary;
    case FileMode::Append:
        return std::ios::out | std::ios::app | std::ios::ate | std::ios::binary;
    case FileMode::ReadText:
        return std::ios::in | std::ios::ate;
    case FileMode::WriteText:
        return std::ios::out | std::ios::trunc;
    case FileMode::AppendText:
        return std::ios::out | std::ios::app;
    }
    return {};
}

template<typename Char>
bool isOpenImpl(const fileImplEx<Char> *impl)
{
    return impl != nullptr && impl->stream.is_open();
}

template<typename Char>
SdkError openImpl(fileImplEx<Char> *&current, const path &name, FileMode mode)
{
    if (!isKnownMode(mode))
        return SdkError::InvalidArgument;
    PointerGuard<fileImplEx<Char>> guard(new (std::nothrow) fileImplEx<Char>, [](fileImplEx<Char> *p) { delete p; });
    if (!guard)
        return SdkError::OutOfMemory;
    const std::string systemName = fsimpl::systemPath(name.getPathW()).string();
    if (systemName.empty())
        return SdkError::NotOpen;
    guard->stream.open(systemName, flagsOf(mode));
    if (!guard->stream.is_open() || guard->stream.fail())
        return SdkError::NotOpen;
    if (isReadMode(mode)) {
        const std::streamoff end = guard->stream.tellg();
        guard->size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
        guard->stream.seekg(0, std::ios::beg);
    } else if (mode == FileMode::Append || mode == FileMode::AppendText) {
        const std::streamoff at = guard->stream.tellp();
        guard->size = at < 0 ? 0 : static_cast<std::uint64_t>(at);
    }
    guard->mode = mode;
    delete current;
    current = guard.release();
    return SdkError::Success;
}

template<typename Char>
SdkError readableState(const fileImplEx<Char> *impl)
{
    if (!isOpenImpl(impl))
        return SdkError::NotOpen;
    if (!isReadMode(impl->mode))
        return SdkError::WrongMode;
    return SdkError::Success;
}

template<typename Char>
SdkError writableState(const fileImplEx<Char> *impl)
{
    if (!isOpenImpl(impl))
        return SdkError::NotOpen;
    if (isReadMode(impl->mode))
        return SdkError::WrongMode;
    return SdkError::Success;
}

// The next byte, with a CR LF pair read as LF in text modes; EOF at the end.
template<typename Char>
int nextByte(fileImplEx<Char> &impl)
{
    const int c = impl.stream.get();
    if (c == kCR && isTextMode(impl.mode) && impl.stream.peek() == kLF)
        return impl.stream.get();
    return c;
}

// Reads up to LF, which is consumed and not kept; text modes drop the CR of a CR LF pair.
// False when nothing at all could be read.
template<typename Char>
bool readRawLine(fileImplEx<Char> &impl, std::string &bytes)
{
    std::getline(impl.stream, bytes, kLF);
    if (impl.stream.fail())
        return false;
    if (isTextMode(impl.mode) && !impl.stream.eof() && !bytes.empty() && bytes.back() == kCR)
        bytes.pop_back();
    return true;
}

template<typename Char>
SdkError writeBytes(fileImplEx<Char> &impl, const char *data, std::uint64_t bytes, std::uint64_t units)
{
    if (impl.stream.fail())
        return SdkError::WriteFailed;
    // Straight to the buffer: one write and one flush per call, as the recorder's records
    // arrive, without the stream's per-call sentries.
    std::filebuf *buffer = impl.stream.rdbuf();
    const auto count = static_cast<std::streamsize>(bytes);
    if (buffer->sputn(data, count) != count || buffer->pubsync() != 0) {
        impl.stream.setstate(std::ios::badbit);
        return SdkError::WriteFailed;
    }
    impl.size += units;
    return SdkError::Success;
}

// Walks the bytes from the read position to the end through the stream's buffer, so that
// the stream's state and position are as they were afterwards. visit gets each chunk.
template<typename Char, typename Visit>
void walkRest(fileImplEx<Char> &impl, Visit visit)
{
    std::filebuf *buffer = impl.stream.rdbuf();
    const std::streampos at = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (at == std::streampos(std::streamoff(-1)))
        return;
    std::string chunk(kCountChunk, '\0');
    for (;;) {
        const std::streamsize got = buffer->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (got <= 0)
            break;
        visit(chunk.data(), static_cast<std::size_t>(got));
    }
    buffer->pubseekpos(at, std::ios::in);
}

template<typename Char>
void setReadAtBeginImpl(fileImplEx<Char> *impl)
{
    if (isOpenImpl(impl) && isReadMode(impl->mode)) {
        impl->stream.seekg(0, std::ios::beg);
        impl->pendingUnit = 0;
    }
}

template<typename Char>
bool isEOFImpl(const fileImplEx<Char> *impl)
{
    if (!isOpenImpl(impl) || !isReadMode(impl->mode))
        return true;
    return impl->stream.eof();
}

template<typename Char>
void moveFrom(fileImplEx<Char> *&impl, Char &separator, fileImplEx<Char> *&otherImpl, Char otherSeparator)
{
    delete impl;
    impl = otherImpl;
    otherImpl = nullptr;
    separator = otherSeparator;
}

// The length of the UTF-8 sequence a lead byte opens; 0 for a byte that opens none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

// --- utils::file ---

file::file() = default;

file::file(const path &name, FileMode mode, char separator) : m_separator(separator)
{
    open(name, mode);
}

file::file(file &&other) noexcept : m_impl(other.m_impl), m_separator(other.m_separator)
{
    other.m_impl = nullptr;
}

file &file::operator=(file &&other) noexcept
{
    if (this != &other)
        moveFrom(m_impl, m_separator, other.m_impl, other.m_separator);
    return *this;
}

file::~file()
{
    close();
}

void file::close()
{
    delete m_impl;
    m_impl = nullptr;
}

void file::setSeperator(char separator)
{
    if (!isOpen())
        m_separator = separator;
}

SdkError file::open(const path &name, FileMode mode)
{
    return openImpl(m_impl, name, mode);
}

bool file::isOpen() const
{
    return isOpenImpl(m_impl);
}

std::uint64_t file::size() const
{
    return isOpen() ? m_impl->size : 0;
}

bool file::isEOF() const
{
    return isEOFImpl(m_impl);
}

void file::setReadAtBegin()
{
    setReadAtBeginImpl(m_impl);
}

void file::seek(std::int64_t offset, FilePosition origin)
{
    if (!isOpen())
        return;
    const std::ios::seekdir dir = origin == FilePosition::Current ? std::ios::cur
                                  : origin == FilePosition::End   ? std::ios::end
                                                                  : std::ios::beg;
    if (isReadMode(m_impl->mode))
        m_impl->stream.seekg(offset, dir);
    else
        m_impl->stream.seekp(offset, dir);
}

std::uint64_t file::tell() const
{
    if (!isOpen())
        return kNoPosition;
    const std::streamoff at = isReadMode(m_impl->mode) ? m_impl->stream.tellg() : m_impl->stream.tellp();
    return at < 0 ? kNoPosition : static_cast<std::uint64_t>(at);
}

std::uint64_t file::lineCount() const
{
    if (!isOpen() || !isReadMode(m_impl->mode) || m_impl->size == 0)
        return 0;
    std::uint64_t count = 0;
    const bool text = isTextMode(m_impl->mode);
    const char separator = m_separator;
    char previous = '\0';
    walkRest(*m_impl, [&](const char *data, std::size_t len) {
        for (std::size_t i = 0; i < len; ++i) {
            // In text modes a CR LF pair is one LF, so its CR is no separator.
            if (text && separator == kCR && data[i] == kLF && previous == kCR)
                --count;
            if (data[i] == separator)
                ++count;
            previous = data[i];
        }
    });
    return count + 1;
}

SdkError file::read(char *buffer, std::uint64_t &len)
{
    const SdkError state = readableState(m_impl);
    if (state != SdkError::Success)
        return state;
    if (!isTextMode(m_impl->mode)) {
        m_impl->stream.read(buffer, static_cast<std::streamsize>(len));
        if (m_impl->stream.fail() || static_cast<std::uint64_t>(m_impl->stream.gcount()) != len)
            return SdkError::ReadFailed;
        return SdkError::Success;
    }
    for (std::uint64_t i = 0; i < len; ++i) {
        const int c = nextByte(*m_impl);
        if (c == std::char_traits<char>::eof()) {
            m_impl->stream.setstate(std::ios::failbit);
            return SdkError::ReadFailed;
        }
        buffer[i] = static_cast<char>(c);
    }
    return SdkError::Success;
}

SdkError file::readLine(std::string &line)
{
    const SdkError state = readableState(m_impl);
    if (state != SdkError::Success)
        return state;
    if (m_impl->stream.eof())
        return SdkError::EndOfData;
    std::string bytes;
    if (!readRawLine(*m_impl, bytes))
        return SdkError::ReadFailed;
    line = std::move(bytes);
    return SdkError::Success;
}

SdkError file::write(const char *data, std::uint64_t len)
{
    const SdkError state = writableState(m_impl);
    if (state != SdkError::Success)
        return state;
    return writeBytes(*m_impl, data, len, len);
}

SdkError file::write(char c)
{
    return write(&c, 1);
}

// --- utils::wfile ---

wfile::wfile() = default;

wfile::wfile(const path &name, FileMode mode, char16_t separator) : m_separator(separator)
{
    open(name, mode);
}

wfile::wfile(wfile &&other) noexcept : m_impl(other.m_impl), m_separator(other.m_separator)
{
    other.m_impl = nullptr;
}

wfile &wfile::operator=(wfile &&other) noexcept
{
    if (this != &other)
        moveFrom(m_impl, m_separator, other.m_impl, other.m_separator);
    return *this;
}

wfile::~wfile()
{
    close();
}

void wfile::close()
{
    delete m_impl;
    m_impl = nullptr;
}

void wfile::setSeperator(char16_t separator)
{
    if (!isOpen())
        m_separator = separator;
}

SdkError wfile::open(const path &name, FileMode mode)
{
    return openImpl(m_impl, name, mode);
}

bool wfile::isOpen() const
{
    return isOpenImpl(m_impl);
}

std::uint64_t wfile::size() const
{
    return isOpen() ? m_impl->size : 0;
}

bool wfile::isEOF() const
{
    return isEOFImpl(m_impl);
}

void wfile::setReadAtBegin()
{
    setReadAtBeginImpl(m_impl);
}

std::uint64_t wfile::lineCount() const
{
    if (!isOpen() || !isReadMode(m_impl->mode) || m_impl->size == 0)
        return 0;
    std::string rest;
    walkRest(*m_impl, [&](const char *data, std::size_t len) { rest.append(data, len); });
    std::u16string units;
    codec::utf82Unicode(rest.data(), rest.size(), units);
    std::uint64_t count = 0;
    const bool text = isTextMode(m_impl->mode);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] != m_separator)
            continue;
        if (text && m_separator == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
            continue;
        ++count;
    }
    return count + 1;
}

SdkError wfile::read(char16_t *buffer, std::uint64_t &len)
{
    const SdkError state = readableState(m_impl);
    if (state != SdkError::Success)
        return state;
    std::uint64_t done = 0;
    if (len > 0 && m_impl->pendingUnit != 0) {
        buffer[done++] = m_impl->pendingUnit;
        m_impl->pendingUnit = 0;
    }
    while (done < len) {
        const int lead = nextByte(*m_impl);
        if (lead == std::char_traits<char>::eof()) {
            m_impl->stream.setstate(std::ios::failbit);
            return SdkError::ReadFailed;
        }
        char bytes[4] = {static_cast<char>(lead)};
        const std::size_t length = sequenceLength(static_cast<unsigned char>(lead));
        if (length == 0) {
            m_impl->stream.setstate(std::ios::failbit);
            return SdkError::ReadFailed;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const int next = m_impl->stream.get();
            if (next == std::char_traits<char>::eof()) {
                m_impl->stream.setstate(std::ios::failbit);
                return SdkError::ReadFailed;
            }
            bytes[k] = static_cast<char>(next);
        }
        std::u16string units;
        if (!fsimpl::utf8ToUtf16Strict(bytes, length, units) || units.empty()) {
            m_impl->stream.setstate(std::ios::failbit);
            return SdkError::ReadFailed;
        }
        buffer[done++] = units[0];
        if (units.size() > 1) {
            if (done < len)
                buffer[done++] = units[1];
            else
                m_impl->pendingUnit = units[1];
        }
    }
    return SdkError::Success;
}

SdkError wfile::readLine(std::u16string &line)
{
    const SdkError state = readableState(m_impl);
    if (state != SdkError::Success)
        return state;
    if (m_impl->stream.eof())
        return SdkError::EndOfData;
    std::string bytes;
    if (!readRawLine(*m_impl, bytes))
        return SdkError::ReadFailed;
    std::u16string units;
    if (!fsimpl::utf8ToUtf16Strict(bytes.data(), bytes.size(), units))
        return SdkError::ReadFailed;
    if (m_impl->pendingUnit != 0) {
        units.insert(units.begin(), m_impl->pendingUnit);
        m_impl->pendingUnit = 0;
    }
    line = std::move(units);
    return SdkError::Success;
}

SdkError wfile::write(const char16_t *data, std::uint64_t len)
{
    const SdkError state = writableState(m_impl);
    if (state != SdkError::Success)
        return state;
    std::string bytes;
    if (!fsimpl::utf16ToUtf8Strict(data, len, bytes)) {
        m_impl->stream.setstate(std::ios::failbit);
        return SdkError::WriteFailed;
    }
    return writeBytes(*m_impl, bytes.data(), bytes.size(), len);
}

SdkError wfile::write(char16_t c)
{
    return write(&c, 1);
}

} // namespace utils
