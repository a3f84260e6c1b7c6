#include "utils/log/LogTxtFile.h"

#include "utils/StringHelpers.h"
#include "utils/TimeDate.h"
#include "utils/filesystem/file.h"
#include "utils/string/JsonObject.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr const char *kTextFileTimeFormat = "%Y%m%d %H:%M:%S";
constexpr const char *kDefaultFolderName = "logs";
constexpr const char *kFileExtension = ".txt";
constexpr char kLineSeparator = '\n';
// The time text and the sign share one buffer; the time is cut to 127 characters.
constexpr std::size_t kPrefixBufferSize = 128;
// "[" "] ==> " and the terminator around the module's name, with room to spare.
constexpr std::size_t kModuleFrameSize = 11;
// A prefix with a module name of up to this many bytes is built on the stack.
constexpr std::size_t kStackPrefixSize = 512;

const std::string (&textFileLevelSigns())[LogSvc::kLevelSignCount]
{
    static const std::string signs[LogSvc::kLevelSignCount] = {"D", "I", "W", "E"};
    return signs;
}

// The text TimeDate::getTodayLocal gives (the local day of the current second as YYYYMMDD),
// made without its stream formatting and kept for the rest of the second: every line asks.
std::string localToday()
{
    struct DayOfSecond
    {
        std::time_t second = -1;
        std::string text;
    };
    thread_local DayOfSecond cache;
    const std::time_t now = std::time(nullptr);
    if (now == cache.second)
        return cache.text;
    std::tm local{};
    char text[16];
    if (::localtime_r(&now, &local) == nullptr
        || std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) != 8)
        return utils::TimeDate::getTodayLocal();
    cache.second = now;
    cache.text.assign(text, 8);
    return cache.text;
}

// The path library joins with the Windows separator; the log's own paths use '/', which it
// reads as well, so the texts saved and shown are the system's.
utils::path joinedWithSlash(const utils::path &folder, const std::string &name)
{
    std::string text = folder.getPathA();
    if (!text.empty() && text.back() != '/' && text.back() != '\\')
        text.push_back('/');
    return utils::path(text + name);
}

utils::path defaultFolder()
{
    return joinedWithSlash(utils::path::currentFolder(), kDefaultFolderName);
}

const char *signOf(const LogSvc &service, LogLevel level)
{
    const auto index = static_cast<std::size_t>(level);
    return index < LogSvc::kLevelSignCount ? service.getLevelSign()[index].c_str() : "?";
}

} // namespace

LogTxtFile::LogTxtFile()
    : LogTxtFile(localToday)
{
}

LogTxtFile::LogTxtFile(TodayClock today)
    : LogSvc(LogType::TextFile, kTextFileTimeFormat, textFileLevelSigns())
    , m_today(today != nullptr ? today : localToday)
    , m_directory(defaultFolder())
{
    m_currentDay = m_today();
    m_currentFile = fileOfDay(m_currentDay);
}

LogTxtFile::LogTxtFile(const LogTxtFile &other)
    : LogSvc(other)
    , m_today(other.m_today)
    , m_directory(other.m_directory)
    , m_currentDay(other.m_currentDay)
    , m_currentFile(other.m_currentFile)
    , m_realtimeWrite(other.m_realtimeWrite)
{
}

LogTxtFile &LogTxtFile::operator=(const LogTxtFile &other)
{
    if (this == &other)
        return *this;
    stopSvc();
    LogSvc::operator=(other);
    m_today = other.m_today;
    m_directory = other.m_directory;
    m_currentDay = other.m_currentDay;
    m_currentFile = other.m_currentFile;
    m_realtimeWrite = other.m_realtimeWrite;
    return *this;
}

LogTxtFile::~LogTxtFile()
{
    stopSvc();
}

SdkError LogTxtFile::startSvc()
{
    auto opened = std::make_unique<utils::file>();
    opened->setSeperator(kLineSeparator);
    if (!m_directory.isFolder() && !m_directory.mkdir())
        return SdkError::OpenFailed;
    const SdkError result = opened->open(m_currentFile, utils::FileMode::AppendText);
    // A service whose file cannot be opened stays stopped, so its lines reach stdout.
    if (result == SdkError::Success)
        m_file = std::move(opened);
    return result;
}

bool LogTxtFile::isStart()
{
    return m_file != nullptr;
}

bool LogTxtFile::openForAppend()
{
    return m_file->open(m_currentFile, utils::FileMode::AppendText) == SdkError::Success;
}

void LogTxtFile::startWrite(LogLevel level, const char *module)
{
    if (!m_file)
        return;
    // The day's text decides the file: the path is built again only when the text changes.
    std::string day = m_today();
    bool sameFile = day == m_currentDay;
    if (!sameFile) {
        utils::path today = fileOfDay(day);
        sameFile = today == m_currentFile;
        if (!sameFile) {
            m_file->close();
            if (m_file->open(today, utils::FileMode::AppendText) != SdkError::Success)
                return;
            m_currentFile = std::move(today);
        }
        m_currentDay = std::move(day);
    }
    if (sameFile && m_realtimeWrite && !m_file->isOpen() && !openForAppend())
        return;
    setCurrentLevel(level);
    writePrefix(level, module);
}

SdkError LogTxtFile::write(const char *data, std::size_t size)
{
    if (!m_file) {
        std::fprintf(stdout, "%.*s", static_cast<int>(size), data);
        return SdkError::NotStarted;
    }
    return m_file->write(data, size);
}

void LogTxtFile::finishWrite()
{
    if (!m_file) {
        std::fputc('\n', stdout);
        return;
    }
    m_file->write(kLineSeparator);
    if (m_realtimeWrite)
        m_file->close();
}

SdkError LogTxtFile::stopSvc()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    return SdkError::Success;
}

const utils::path &LogTxtFile::directory() const
{
    return m_directory;
}

const utils::path &LogTxtFile::currentFile() const
{
    return m_currentFile;
}

bool LogTxtFile::isRealtimeWrite() const
{
    return m_realtimeWrite;
}

SdkError LogTxtFile::loadFromJson(const utils::JsonObject &config)
{
    m_directory = utils::path(config.load("directory", defaultFolder().getPathA().c_str()));
    m_currentDay = m_today();
    m_currentFile = fileOfDay(m_currentDay);
    bool realtime = true;
    if (config.get("realtimeWrite", realtime) != SdkError::Success)
        realtime = true;
    m_realtimeWrite = realtime;
    return SdkError::Success;
}

SdkError LogTxtFile::saveToJson(utils::JsonObject &config) const
{
    const SdkError result = config.set("directory", m_directory.getPathA());
    if (result != SdkError::Success)
        return result;
    return config.set("realtimeWrite", m_realtimeWrite);
}

// Appends to a buffer of a fixed size, cutting what does not fit and leaving room for a
// terminator, as snprintf would; the texts here need no formatting of their own.
class BoundedText
{
public:
    BoundedText(char *buffer, std::size_t used, std::size_t size)
        : m_buffer(buffer)
        , m_used(used)
        , m_size(size)
    {
    }
    void add(const char *text, std::size_t length)
    {
        const std::size_t room = m_size - 1 - m_used;
        const std::size_t taken = std::min(length, room);
        std::memcpy(m_buffer + m_used, text, taken);
        m_used += taken;
    }
    void add(const char *text) { add(text, std::strlen(text)); }
    std::size_t used() const { return m_used; }

private:
    char *m_buffer;
    std::size_t m_used;
    std::size_t m_size;
};

// The time and sign go into a 128-byte piece (the time cut to fit; nothing of it for an empty
// time), then "[module] ==> ". Both reach the file in one write, so a reader of the file never
// sees a prefix cut in two.
void LogTxtFile::writePrefix(LogLevel level, const char *module)
{
    const char *name = module != nullptr ? module : "";
    const std::size_t nameLength = std::strlen(name);
    const std::size_t capacity = kPrefixBufferSize + nameLength + kModuleFrameSize;
    std::array<char, kStackPrefixSize> stackBuffer;
    std::unique_ptr<char[]> heapBuffer;
    char *buffer = stackBuffer.data();
    if (capacity > stackBuffer.size()) {
        heapBuffer = std::make_unique<char[]>(capacity);
        buffer = heapBuffer.get();
    }

    std::size_t total = utils::getCurrentTimeString(buffer, kPrefixBufferSize, getTimeFormat());
    if (total > 0) {
        // "[%lld] [%s] " with the monotonic milliseconds, or " [%s] ".
        BoundedText timeAndSign(buffer, total, kPrefixBufferSize);
        if (isMonotonic()) {
            char digits[24];
            const auto printed = std::to_chars(digits, digits + sizeof digits,
                                               static_cast<long long>(utils::TimeDate::getMonotonicTimestamp()));
            timeAndSign.add("[", 1);
            timeAndSign.add(digits, static_cast<std::size_t>(printed.ptr - digits));
            timeAndSign.add("] [", 3);
        } else {
            timeAndSign.add(" [", 2);
        }
        timeAndSign.add(signOf(*this, level));
        timeAndSign.add("] ", 2);
        total = timeAndSign.used();
    }

    // "[%s] ==> ": its buffer always holds the whole name.
    BoundedText moduleName(buffer, total, total + nameLength + kModuleFrameSize);
    moduleName.add("[", 1);
    moduleName.add(name, nameLength);
    moduleName.add("] ==> ", 6);
    total = moduleName.used();
    m_file->write(buffer, total);
}

utils::path LogTxtFile::fileOfDay(const std::string &day) const
{
    return joinedWithSlash(m_directory, day + kFileExtension);
}
