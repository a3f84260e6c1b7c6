#include "utils/filesystem/dataRecorder.h"

#include "utils/filesystem/mmfile.h"
#include "utils/platform/RecorderClock.h"
#include "utils/string/codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory_resource>
#include <new>
#include <string_view>
#include <vector>

namespace utils {

// The recorded items, each once: an open-addressing table of hashes and text views, the
// texts copied into one arena. A load of a million lines then makes no million allocations
// and costs about one cache miss per line, and dropping the record frees the arena whole.
struct RecordedItems
{
    // An item's text in the arena, its length first.
    struct Text
    {
        std::size_t length;
        const char16_t *units() const { return reinterpret_cast<const char16_t *>(this + 1); }
        std::u16string_view view() const { return {units(), length}; }
    };
    // Sixteen bytes, so that the table of a million items stays as small as it can.
    struct Slot
    {
        std::uint64_t hash = 0;
        const Text *text = nullptr;  // null: free
    };

    RecordedItems() { slots.resize(kMinSlots); }

    void reserve(std::uint64_t count)
    {
        std::size_t size = kMinSlots;
        while (size < 2 * count && size < (std::size_t{1} << 62))
            size *= 2;
        if (size > slots.size())
            rehash(size);
    }

    bool contains(std::u16string_view item) const { return slots[find(item, hashOf(item))].text != nullptr; }

    void insert(std::u16string_view item)
    {
        const std::uint64_t hash = hashOf(item);
        std::size_t at = find(item, hash);
        if (slots[at].text != nullptr)
            return;
        if (2 * (count + 1) > slots.size()) {
            rehash(2 * slots.size());
            at = find(item, hash);
        }
        void *memory = arena.allocate(sizeof(Text) + item.size() * sizeof(char16_t), alignof(Text));
        Text *text = new (memory) Text{item.size()};
        std::copy(item.begin(), item.end(), reinterpret_cast<char16_t *>(text + 1));
        slots[at] = {hash, text};
        ++count;
    }

    static constexpr std::size_t kMinSlots = 16;

    std::pmr::monotonic_buffer_resource arena;
    std::vector<Slot> slots;  // a power of two long, at most half used
    std::size_t count = 0;

private:
    static std::uint64_t hashOf(std::u16string_view item) { return std::hash<std::u16string_view>()(item); }

    // The slot holding the item, or the free slot where it belongs.
    std::size_t find(std::u16string_view item, std::uint64_t hash) const
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot &slot = slots[at];
            if (slot.text == nullptr || (slot.hash == hash && slot.text->view() == item))
                return at;
        }
    }

    void rehash(std::size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(slots);
        const std::size_t mask = size - 1;
        for (const Slot &slot : old) {
            if (slot.text == nullptr)
                continue;
            std::size_t at = slot.hash & mask;
            while (slots[at].text != nullptr)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
    }
};

namespace {

// "[YYYY-MM-DD hh:mm:ss] ": the bracket closes at index 20 and the item starts at index 22.
constexpr std::size_t kPrefixLength = 22;
constexpr std::size_t kPrefixClose = 20;
constexpr char kLineEnd = '\n';

std::u16string fromNarrowItem(const std::string &item)
{
    std::u16string wide;
    if (!isUTF8String(reinterpret_cast<const unsigned char *>(item.data()), item.size()))
        return wide;
    codec::utf82Unicode(item.data(), item.size(), wide);
    return wide;
}

bool isAscii(const char *line, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(line[i]) >= 0x80)
            return false;
    }
    return true;
}

// The line's item, its time prefix dropped; text is the buffer the item is decoded into.
std::u16string_view decodeLine(const char *line, std::size_t length, bool isUtf8, std::u16string &text)
{
    text.clear();
    if (isAscii(line, length)) {
        // The same in GBK and UTF-8, where a byte is a character; serial numbers mostly are,
        // and the converters cost far more per line than the widening.
        const std::string_view bytes(line, length);
        const std::size_t skip =
            bytes.size() >= kPrefixLength && bytes.front() == '[' && bytes.find("] ") == kPrefixClose ? kPrefixLength
                                                                                                       : 0;
        text.assign(line + skip, line + length);
        return text;
    }
    if (isUtf8) {
        if (isUTF8String(reinterpret_cast<const unsigned char *>(line), length))
            codec::utf82Unicode(line, length, text);
    } else {
        codec::gbk2Unicode(line, length, text);
    }
    std::u16string_view item = text;
    if (item.size() >= kPrefixLength && item.front() == u'[' && item.find(u"] ") == kPrefixClose)
        item.remove_prefix(kPrefixLength);
    return item;
}

std::string encodeItem(const std::u16string &item, bool isUtf8)
{
    std::string bytes;
    if (isUtf8)
        codec::unicode2Utf8(item.data(), item.size(), bytes);
    else
        codec::unicode2Gbk(item.data(), item.size(), bytes);
    return bytes;
}

// Today's date at the time of day of mark.
void moveToToday(TimeDate &mark, const TimeDate &now)
{
    mark.setDate(now.year(), now.month(), now.day());
}

} // namespace

TimeDate dataRecorder::m_timeLastMark;

dataRecorder::dataRecorder()
    : m_dataBase(std::make_unique<RecordedItems>())
    , m_filePath(std::u16string())
    , m_timeNextMark(platform::recorderLocalNow())
{
}

dataRecorder::~dataRecorder() = default;

SdkError dataRecorder::initialize(bool writeToFile, bool writeTime, bool keepInMemory, bool clearEachTime,
                                  bool clearDaily, TimeDate timeMark, const path &filePath)
{
    auto loaded = std::make_unique<RecordedItems>();
    if (writeToFile) {
        if (filePath.fileSize() > 0) {
            m_isUtf8 = encodeDetect(filePath, static_cast<std::uint64_t>(-1)) == CodecType::UTF8;
            const bool isUtf8 = m_isUtf8;
            std::u16string buffer;
            ro_mmfile mapping(filePath, 0, 0, kLineEnd);
            if (mapping.isOpen()) {
                const std::uint64_t lines = mapping.lineCount();
                loaded->reserve(lines);
                for (std::uint64_t i = 0; i < lines; ++i) {
                    const char *line = nullptr;
                    std::uint64_t length = 0;
                    if (mapping.readLine(line, length) != SdkError::Success)
                        break;
                    if (length > 0)
                        loaded->insert(decodeLine(line, length, isUtf8, buffer));
                }
            }
        }
        file opened;
        opened.setSeperator(kLineEnd);
        if (opened.open(filePath, FileMode::AppendText) != SdkError::Success || !opened.isOpen())
            return SdkError::NotOpen;
        m_file = std::move(opened);
    }
    m_writeToFile = writeToFile;
    m_writeTime = writeTime;
    m_dataBase = std::move(loaded);
    if (!filePath.empty())
        m_filePath = filePath;
    m_keepInMemory = keepInMemory;
    m_clearEachTime = clearEachTime;
    m_clearDaily = clearDaily;
    m_timeNextMark = timeMark;

    if (m_writeToFile && m_clearDaily) {
        const TimeDate now = platform::recorderLocalNow();
        moveToToday(m_timeNextMark, now);
        if (m_timeNextMark < now) {
            // Today's clearing time passed after the last check of any recorder.
            if (m_timeNextMark >= m_timeLastMark)
                clearDataBase();
            m_timeLastMark = now;
            m_timeNextMark.shiftByDay(1);
        }
    }
    return SdkError::Success;
}

SdkError dataRecorder::testAndRecord(const std::string &item)
{
    return testAndRecord(fromNarrowItem(item));
}

SdkError dataRecorder::testAndRecord(const std::u16string &item)
{
    if (!m_writeToFile)
        return SdkError::Success;
    if (!m_file.isOpen())
        return SdkError::NotOpen;
    if (m_clearDaily) {
        const TimeDate now = platform::recorderLocalNow();
        m_timeLastMark = now;
        if (m_timeNextMark < now) {
            clearDataBase();
            moveToToday(m_timeNextMark, now);
            m_timeNextMark.shiftByDay(1);
        }
    }
    if (m_clearEachTime)
        clearDataBase();

    // The item is remembered even when its line did not reach the file, but the caller learns
    // that a restart will not find it.
    const SdkError written = writeLine(item);
    if (m_keepInMemory)
        m_dataBase->insert(item);
    return written;
}

SdkError dataRecorder::writeLine(const std::u16string &item)
{
    bool ok = true;
    if (m_writeTime) {
        const TimeDate now = platform::recorderLocalNow();
        char prefix[kPrefixLength + 1] = {};
        const int n = std::snprintf(prefix, sizeof prefix, "[%04d-%02d-%02d %02d:%02d:%02d] ", int(now.year()),
                                    int(now.month()), int(now.day()), int(now.hour()), int(now.minute()),
                                    int(now.second()));
        if (n == static_cast<int>(kPrefixLength))
            ok = m_file.write(prefix, kPrefixLength) == SdkError::Success;
    }
    const std::string bytes = encodeItem(item, m_isUtf8);
    ok = m_file.write(bytes.data(), bytes.size()) == SdkError::Success && ok;
    ok = m_file.write(kLineEnd) == SdkError::Success && ok;
    return ok ? SdkError::Success : SdkError::WriteFailed;
}

bool dataRecorder::isExist(const std::string &item) const
{
    return isExist(fromNarrowItem(item));
}

bool dataRecorder::isExist(const std::u16string &item) const
{
    return m_dataBase->contains(item);
}

SdkError dataRecorder::clearDataBase()
{
    m_dataBase = std::make_unique<RecordedItems>();
    if (!m_writeToFile)
        return SdkError::Success;
    m_file.close();
    return m_file.open(m_filePath, FileMode::WriteText);
}

bool dataRecorder::getWriteToFile() const
{
    return m_writeToFile;
}

void dataRecorder::changeWriteToFile(bool writeToFile)
{
    m_writeToFile = writeToFile;
}

std::string dataRecorder::getFilePath() const
{
    return m_filePath.getPathA();
}

} // namespace utils
