#include "param/legacy/SriFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kFirstBufferSize = 1024;
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kLengthFieldSize = 4;
// Version 1 and below (0x81 and up count as negative) use one-character markers.
constexpr signed char kLastShortMarkerVersion = 1;
const char *const kShortMarkers[] = {"{", "}", ","};
const char *const kLongMarkers[] = {"{:*j", "}!~p", ",8^+"};
// Zero bytes after a block: two end it as a narrow and as a wide text; an odd block needs a
// third so that its wide terminator falls on a whole unit.
constexpr std::size_t kTerminatorBytes = 2;

std::uint32_t littleEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

// Whether the whole marker stands at `at`, inside the data. Kept out of the exported class so
// that the skip loop calls it directly, not through the dynamic symbol table.
inline bool spells(const char *data, std::size_t size, std::size_t at, const std::string &marker)
{
    const std::size_t len = marker.size();
    if (len == 0 || at > size || len > size - at) return false;
    for (std::size_t i = 0; i < len; ++i)
        if (data[at + i] != marker[i]) return false;
    return true;
}

} // namespace

SriFile::SriFile()
    : readBuffer(new char[kFirstBufferSize]())
    , bufferLen(kFirstBufferSize)
{
}

SriFile::SriFile(const SriFile &other)
    : errorText(other.errorText)
    , readBuffer(new char[other.bufferLen])
    , bufferLen(other.bufferLen)
    , blockLen(other.blockLen)
    , state(other.state)
    , data(other.data)
    , size(other.size)
    , pos(other.pos)
{
    for (int m = 0; m < MarkerCount; ++m) {
        markers[m] = other.markers[m];
        next[m] = other.next[m];
    }
    std::memcpy(readBuffer.get(), other.readBuffer.get(), bufferLen);
}

SriFile &SriFile::operator=(const SriFile &other)
{
    if (this != &other) {
        SriFile copy(other);
        std::swap(errorText, copy.errorText);
        for (int m = 0; m < MarkerCount; ++m) {
            std::swap(markers[m], copy.markers[m]);
            next[m] = copy.next[m];
        }
        std::swap(readBuffer, copy.readBuffer);
        bufferLen = copy.bufferLen;
        blockLen = copy.blockLen;
        state = copy.state;
        data = copy.data;
        size = copy.size;
        pos = copy.pos;
    }
    return *this;
}

SriFile::~SriFile() = default;

bool SriFile::readFromStream(const char *bytes, std::size_t length)
{
    data = bytes;
    size = length;
    pos = 0;
    for (NextByte &n : next) n = NextByte();
    if (state == kStateGood && data != nullptr && size >= kHeaderSize) {
        pos = kHeaderSize;
        if (littleEndian32(data) == kMagic) {
            const auto version = static_cast<signed char>(data[kVersionOffset]);
            const char *const *chosen = version > kLastShortMarkerVersion ? kLongMarkers : kShortMarkers;
            for (int m = 0; m < MarkerCount; ++m) markers[m] = chosen[m];
            return true;
        }
    }
    state = kStateBadData;
    return false;
}

std::size_t SriFile::GetPos() const
{
    if (state != kStateGood) return SIZE_MAX;
    return pos - kHeaderSize;
}

void SriFile::SetPos(int offset, bool fromStart)
{
    if (state != kStateGood) return;
    // Unsigned wrap-around: a position before the data lands beyond it and every read refuses it.
    pos = (fromStart ? kHeaderSize : pos) + std::size_t(std::ptrdiff_t(offset));
}

void SriFile::RCurSeek(long long delta)
{
    pos += std::size_t(delta);
}

bool SriFile::markerAt(std::size_t at, Marker m) const
{
    return spells(data, size, at, markers[m]);
}

void SriFile::ReadStart()
{
    if (state != kStateGood) return;
    if (!markerAt(pos, Start)) {
        state = kStateBadData;
        return;
    }
    pos += markers[Start].size();
}

int SriFile::ReadSplit()
{
    if (state != kStateGood) return 0;
    const std::size_t len = markers[Separator].size();
    if (len == 0 || !fits(len)) {
        state = kStateBadData;
        return 0;
    }
    const int answer = markerAt(pos, Separator) ? 1 : markerAt(pos, End) ? 2 : 0;
    if (answer == 0) {
        state = kStateBadSplit;
        return 0;
    }
    pos += len;
    return answer;
}

void SriFile::ReadInt(int &out)
{
    ReadSize(&out, sizeof out);
}

void SriFile::ReadSize(void *dst, std::size_t len)
{
    if (state != kStateGood || dst == nullptr || len == 0) return;
    if (!fits(len)) {
        state = kStateBadData;
        return;
    }
    std::memcpy(dst, data + pos, len);
    pos += len;
}

const void *SriFile::ReadSizeEx()
{
    blockLen = 0;
    std::memset(readBuffer.get(), 0, kTerminatorBytes + 1);
    if (state != kStateGood) return readBuffer.get();
    if (!fits(kLengthFieldSize)) {
        state = kStateBadData;
        return readBuffer.get();
    }
    const auto length = static_cast<std::int32_t>(littleEndian32(data + pos));
    // A length beyond the data is refused before any buffer is made for it: a few bytes of a
    // damaged file must not ask for gigabytes.
    if (length < 0 || std::size_t(length) > size - pos - kLengthFieldSize) {
        state = kStateBadData;
        return readBuffer.get();
    }
    pos += kLengthFieldSize;
    const std::size_t n = std::size_t(length);
    const std::size_t terminator = kTerminatorBytes + (n & 1);
    CheckSize(n + terminator);
    std::memcpy(readBuffer.get(), data + pos, n);
    std::memset(readBuffer.get() + n, 0, terminator);
    pos += n;
    blockLen = n;
    return readBuffer.get();
}

const char *SriFile::ReadString()
{
    return static_cast<const char *>(ReadSizeEx());
}

const char16_t *SriFile::ReadWString()
{
    // The buffer comes from new[], aligned for any fundamental type.
    return static_cast<const char16_t *>(ReadSizeEx());
}

void SriFile::CheckSize(std::size_t n)
{
    if (n <= bufferLen) return;
    readBuffer.reset();
    bufferLen = 2 * n;
    readBuffer.reset(new char[bufferLen]);
}

void SriFile::MoveToDataEnd()
{
    if (state != kStateGood) return;
    if (pos > size) {
        state = kStateBadData;
        return;
    }
    // Where a marker's first byte next stands, from a search starting at `from`; any later
    // search starting in [from, at] has the same answer, so each byte is searched once per
    // marker however many values the run holds.
    const auto nextFirst = [this](Marker m, std::size_t from) {
        NextByte &n = next[m];
        if (n.from == SIZE_MAX || from < n.from || from > n.at) {
            const void *hit = std::memchr(data + from, markers[m][0], size - from);
            n.from = from;
            n.at = hit != nullptr ? std::size_t(static_cast<const char *>(hit) - data) : size;
        }
        return n.at;
    };
    const std::string &start = markers[Start], &end = markers[End], &separator = markers[Separator];
    // Each marker counts by its own length, so a one-character marker near the end of the
    // data does not make the skip give up before the object's end marker.
    int depth = 0;
    std::size_t at = pos;
    while (at < size) {
        std::size_t c = std::min(nextFirst(Start, at), nextFirst(End, at));
        if (depth == 0) c = std::min(c, nextFirst(Separator, at));
        if (c >= size) break;
        const char first = data[c];
        if (first == start[0] && spells(data, size, c, start)) {
            ++depth;
            at = c + start.size();
        } else if (first == end[0] && spells(data, size, c, end)) {
            if (depth == 0) {
                pos = c;
                return;
            }
            --depth;
            at = c + end.size();
        } else if (depth == 0 && first == separator[0] && spells(data, size, c, separator)) {
            pos = c;
            return;
        } else {
            at = c + 1;
        }
    }
    pos = size;
    state = kStateDataEnded;
}

void SriFile::WriteErr(const char *text)
{
    if (text != nullptr) errorText += text;
    errorText += "::";
}
