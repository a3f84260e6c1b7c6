#pragma once

// One log line of any SDK library. A Logger lives for one statement: it takes the global log
// lock when it is made and keeps it until it is destroyed, so lines of different threads never
// interleave. The current log service writes the prefix, the appended pieces and the line end;
// a line below the global level, or with no service installed, writes nothing at all.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class LogLevel : std::uint8_t {
    Debug = 0,
    Info = 1,
    Warning = 2,
    Error = 3,
};

class LogSvc;

namespace utils {
class Mutex;
class path;
struct LogServiceSwitch;
} // namespace utils

class UTILS_EXPORT Logger
{
public:
    Logger(LogLevel level, const char *module);
    Logger(LogLevel level, const char *module, const char *format, ...) __attribute__((format(printf, 4, 5)));
    ~Logger();

    // The lock is the one process-wide lock, so only the level has anything to copy.
    Logger &operator=(const Logger &other);
    Logger(const Logger &) = delete;

    Logger &printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
    Logger &vprintf(const char *format, va_list args);
    // Exactly size bytes, NULs included, handed to the service as one piece.
    Logger &write(const char *data, std::size_t size);

    Logger &write(char value);
    Logger &write(const char *text);
    Logger &write(signed char value);
    Logger &write(unsigned char value);
    Logger &write(short value);
    Logger &write(unsigned short value);
    Logger &write(int value);
    Logger &write(long value);
    Logger &write(unsigned int value);
    Logger &write(unsigned long value);
    Logger &write(long long value);
    Logger &write(unsigned long long value);
    Logger &write(float value);
    Logger &write(double value);
    // "0x" and sixteen upper-case hexadecimal digits.
    Logger &write(const void *pointer);
    Logger &write(const std::string &text);
    // The bytes as upper-case hexadecimal pairs separated by blanks.
    Logger &write(const void *data, std::size_t size);
    Logger &write(SdkError code);
    // UTF-16 text, appended as UTF-8; text that cannot be converted appends nothing.
    Logger &write(const std::u16string &text);
    Logger &write(const char16_t *text);
    // The path's whole text, as wide text is appended.
    Logger &write(const utils::path &value);

private:
    friend struct utils::LogServiceSwitch;
    // Makes the configured service current at start-up and drops it at shut-down.
    friend class LogMgr;

    // Makes service current (starting it first when it is not started yet); an empty pointer
    // stops and drops the current one.
    static SdkError setLogSerivce(std::shared_ptr<LogSvc> service);

    bool passes() const;

    utils::Mutex &m_lock;
    LogLevel m_level;
    // Whether the line passed when it was begun: a level changed by another thread mid-line
    // neither cuts off its end nor adds an end without a start.
    bool m_passes;
};

// Logs the entry to a scope when made and its exit when destroyed, each as a line of its own.
class UTILS_EXPORT LoggerGuard
{
public:
    LoggerGuard(LogLevel level, const char *module, const char *function, const char *file, int line);
    ~LoggerGuard();
    LoggerGuard(const LoggerGuard &) = delete;
    LoggerGuard &operator=(const LoggerGuard &) = delete;

private:
    LogLevel m_level;
    const char *m_module;
    const char *m_function;
};
