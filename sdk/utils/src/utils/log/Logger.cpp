#include "utils/log/Logger.h"

#include "utils/PrintFormatCheck.h"
#include "utils/log/LogGlobals.h"
#include "utils/log/UtilsLog.h"
#include "utils/StringHelpers.h"
#include "utils/log/LogSvc.h"
#include "utils/string/CodecValues.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Formatted pieces up to this size are built on the stack; longer ones get a heap buffer of
// exactly their length.
constexpr std::size_t kStackPieceSize = 512;

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kPointerDigits = 16;

} // namespace

Logger::Logger(LogLevel level, const char *module)
    : m_lock(utils::logGlobals().lock)
    , m_level(level)
    , m_passes(false)
{
    m_lock.lock();
    m_passes = passes();
    if (m_passes)
        utils::logGlobals().service->startWrite(level, module);
}

Logger::Logger(LogLevel level, const char *module, const char *format, ...)
    : Logger(level, module)
{
    if (!m_passes)
        return;
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

Logger::~Logger()
{
    // The service may have been dropped by this very thread while the line was open.
    if (m_passes && utils::logGlobals().service)
        utils::logGlobals().service->finishWrite();
    m_lock.unlock();
}

Logger &Logger::operator=(const Logger &other)
{
    m_level = other.m_level;
    return *this;
}

bool Logger::passes() const
{
    const utils::LogGlobals &globals = utils::logGlobals();
    return globals.service
        && static_cast<std::uint8_t>(m_level) >= static_cast<std::uint8_t>(globals.manager->getLogLevel());
}

Logger &Logger::printf(const char *format, ...)
{
    if (!m_passes)
        return *this;
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    return *this;
}

Logger &Logger::vprintf(const char *format, va_list args)
{
    if (!m_passes || format == nullptr)
        return *this;
    // The measure refuses what the SDK's formatting refuses (%n and the like). A text that
    // fits the stack buffer is formatted by the measuring call itself; a longer one gets a
    // buffer of exactly its length and is formatted again.
    if (!utils::isValidPrintFormat(format))
        return *this;
    std::array<char, kStackPieceSize> stackBuffer;
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(stackBuffer.data(), stackBuffer.size(), format, measure);
    va_end(measure);
    if (length <= 0)
        return *this;
    const auto size = static_cast<std::size_t>(length) + 1;
    if (size <= stackBuffer.size())
        return write(stackBuffer.data(), static_cast<std::size_t>(length));
    std::unique_ptr<char[]> heapBuffer = std::make_unique<char[]>(size);
    va_list formatArgs;
    va_copy(formatArgs, args);
    const int written = std::vsnprintf(heapBuffer.get(), size, format, formatArgs);
    va_end(formatArgs);
    if (written == length)
        write(heapBuffer.get(), static_cast<std::size_t>(length));
    return *this;
}

Logger &Logger::write(const char *data, std::size_t size)
{
    if (!m_passes || data == nullptr)
        return *this;
    LogSvc *service = utils::logGlobals().service.get();
    if (service == nullptr)
        return *this;
    // The service gets its own terminated copy: it may read up to a NUL.
    std::array<char, kStackPieceSize> stackBuffer;
    std::unique_ptr<char[]> heapBuffer;
    char *buffer = stackBuffer.data();
    if (size + 1 > stackBuffer.size()) {
        heapBuffer = std::make_unique<char[]>(size + 1);
        buffer = heapBuffer.get();
    }
    std::memcpy(buffer, data, size);
    buffer[size] = '\0';
    service->write(buffer, size);
    return *this;
}

Logger &Logger::write(char value)
{
    return printf("%c", value);
}

Logger &Logger::write(const char *text)
{
    if (text == nullptr)
        return *this;
    return printf("%s", text);
}

Logger &Logger::write(signed char value)
{
    return printf("%hhd", value);
}

Logger &Logger::write(unsigned char value)
{
    return printf("%hhu", value);
}

Logger &Logger::write(short value)
{
    return printf("%hd", value);
}

Logger &Logger::write(unsigned short value)
{
    return printf("%hu", value);
}

Logger &Logger::write(int value)
{
    return printf("%d", value);
}

// long is 64 bits wide here, the width of the signed 64-bit form.
Logger &Logger::write(long value)
{
    return printf("%lld", static_cast<long long>(value));
}

Logger &Logger::write(unsigned int value)
{
    return printf("%u", value);
}

Logger &Logger::write(unsigned long value)
{
    return printf("%llu", static_cast<unsigned long long>(value));
}

Logger &Logger::write(long long value)
{
    return printf("%lld", value);
}

Logger &Logger::write(unsigned long long value)
{
    return printf("%llu", value);
}

Logger &Logger::write(float value)
{
    return printf("%.8f", static_cast<double>(value));
}

Logger &Logger::write(double value)
{
    return printf("%.16f", value);
}

// glibc's %p writes lower-case digits without leading zeros and "(nil)" for null, so the
// digits are made here.
Logger &Logger::write(const void *pointer)
{
    char text[2 + kPointerDigits + 1] = {'0', 'x'};
    auto bits = reinterpret_cast<std::uintptr_t>(pointer);
    for (int i = kPointerDigits - 1; i >= 0; --i) {
        text[2 + i] = kHexDigits[bits & 0x0F];
        bits >>= 4;
    }
    text[2 + kPointerDigits] = '\0';
    return printf("%s", text);
}

Logger &Logger::write(const std::string &text)
{
    return printf("%s", text.c_str());
}

Logger &Logger::write(const void *data, std::size_t size)
{
    if (!m_passes || data == nullptr || size == 0)
        return *this;
    return printf("%s", utils::dumpToHexString(data, size, ' ').c_str());
}

Logger &Logger::write(SdkError code)
{
    return printf("0x%08x", static_cast<unsigned>(code));
}

Logger &Logger::write(const std::u16string &text)
{
    if (!m_passes)
        return *this;
    return printf("%s", utils::codec::unicode2Utf8(text).c_str());
}

Logger &Logger::write(const char16_t *text)
{
    if (!m_passes || text == nullptr)
        return *this;
    return write(std::u16string(text));
}

SdkError Logger::setLogSerivce(std::shared_ptr<LogSvc> service)
{
    utils::LogGlobals &globals = utils::logGlobals();
    if (service) {
        if (!service->isStart()) {
            const SdkError started = service->startSvc();
            if (started != SdkError::Success)
                return started;
        }
        std::shared_ptr<LogSvc> previous;
        globals.lock.lock();
        previous.swap(globals.service);
        globals.service = std::move(service);
        globals.lock.unlock();
        // previous goes here, outside the lock: its destructor may stop it.
        return SdkError::Success;
    }
    std::shared_ptr<LogSvc> previous;
    globals.lock.lock();
    if (globals.service) {
        globals.service->stopSvc();
        previous.swap(globals.service);
    }
    globals.lock.unlock();
    return SdkError::Success;
}

LoggerGuard::LoggerGuard(LogLevel level, const char *module, const char *function, const char *file, int line)
    : m_level(level)
    , m_module(module)
    , m_function(function)
{
    Logger(m_level, m_module, "(%s:%d) begin %s, file: %s, line: %d", utils::sourceFileName(__FILE__), __LINE__,
           m_function, file, line);
}

LoggerGuard::~LoggerGuard()
{
    Logger(m_level, m_module, "(%s:%d) %s finished", utils::sourceFileName(__FILE__), __LINE__, m_function);
}
