#pragma once

// The text-file log service: one file per local day, YYYYMMDD.txt, in the log folder ("logs"
// beside the executable unless configured). With realtimeWrite on, the day's file is open only
// while a line is written, so other programs may move or delete it between lines; with it
// off, it stays open and is exchanged at the first line of a new day.

#include "utils/filesystem/path.h"
#include "utils/log/LogSvc.h"

#include <memory>
#include <string>

namespace utils {
class file;
} // namespace utils

class UTILS_EXPORT LogTxtFile : public LogSvc
{
public:
    LogTxtFile();
    // A copy starts stopped: it never shares the open file of the service it came from.
    LogTxtFile(const LogTxtFile &other);
    LogTxtFile &operator=(const LogTxtFile &other);
    ~LogTxtFile() override;

    SdkError startSvc() override;
    bool isStart() override;
    void startWrite(LogLevel level, const char *module) override;
    SdkError write(const char *data, std::size_t size) override;
    void finishWrite() override;
    SdkError stopSvc() override;

    const utils::path &directory() const;
    const utils::path &currentFile() const;
    bool isRealtimeWrite() const;

protected:
    // Today's local date as eight digits; tests give a clock of their own.
    using TodayClock = std::string (*)();
    explicit LogTxtFile(TodayClock today);

private:
    SdkError loadFromJson(const utils::JsonObject &config) override;
    SdkError saveToJson(utils::JsonObject &config) const override;

    void writePrefix(LogLevel level, const char *module);
    utils::path fileOfDay(const std::string &day) const;
    bool openForAppend();

    TodayClock m_today;
    utils::path m_directory;
    // The day's text the current file was made from.
    std::string m_currentDay;
    utils::path m_currentFile;
    std::unique_ptr<utils::file> m_file;
    bool m_realtimeWrite = true;
};
