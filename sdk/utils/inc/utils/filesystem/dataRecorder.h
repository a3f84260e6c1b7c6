#pragma once

// A persistent record of text items: each recorded item is appended as one line to a text file
// (UTF-8 or GBK, optionally after the local time) and kept in a hash set for cheap look-ups.
// The record is cleared on demand, before each item, or lazily once a day at a time of day.
// The flags may be read and switched from any thread; every other call is serialised by the
// caller, and recorders with daily clearing do not record at the same time as one another.

#include "utils_export.h"
#include "utils/TimeDate.h"
#include "utils/filesystem/file.h"
#include "utils/filesystem/path.h"
#include "utils/functional/SdkError.h"

#include <atomic>
#include <memory>
#include <string>

namespace utils {

struct DataRecorderMarkSwitch;
struct RecordedItems;

class UTILS_EXPORT dataRecorder
{
public:
    dataRecorder();
    ~dataRecorder();
    dataRecorder(const dataRecorder &) = delete;
    dataRecorder &operator=(const dataRecorder &) = delete;

    // The time of day of timeMark is the daily clearing time.
    SdkError initialize(bool writeToFile, bool writeTime, bool keepInMemory, bool clearEachTime, bool clearDaily,
                        TimeDate timeMark, const path &filePath);
    // The narrow forms take UTF-8; text that is not valid UTF-8 counts as the empty item.
    SdkError testAndRecord(const std::string &item);
    SdkError testAndRecord(const std::u16string &item);
    bool isExist(const std::string &item) const;
    bool isExist(const std::u16string &item) const;
    SdkError clearDataBase();

    bool getWriteToFile() const;
    void changeWriteToFile(bool writeToFile);
    std::string getFilePath() const;

private:
    friend struct DataRecorderMarkSwitch;

    SdkError writeLine(const std::u16string &item);

    // The recorded items, each once; never null.
    std::unique_ptr<RecordedItems> m_dataBase;
    path m_filePath;
    file m_file;
    std::atomic<bool> m_writeToFile{false};
    std::atomic<bool> m_writeTime{true};
    std::atomic<bool> m_isUtf8{false};
    std::atomic<bool> m_keepInMemory{true};
    std::atomic<bool> m_clearEachTime{false};
    std::atomic<bool> m_clearDaily{false};
    TimeDate m_timeNextMark;

    // The last time any recorder passed its daily clearing check; the load time at first.
    static TimeDate m_timeLastMark;
};

} // namespace utils
