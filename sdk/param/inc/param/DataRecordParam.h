#pragma once

// The settings of the record of marked data: when to write it, the duplicate check, whether the
// file is overwritten and a timed reset. Starts from the installation's defaults
// (DefaultParamMgr) when the library has been started.

#include "param_export.h"

#include "param/SeriObject.h"

#include "utils/TimeDate.h"

#include <string>

struct PARAM_EXPORT DataRecordParam
{
    static constexpr const char *kTypeName = "struct DataRecordParam";

    // resetTime: today (UTC) at 08:00:00.
    DataRecordParam();
    DataRecordParam(const DataRecordParam &other);
    DataRecordParam(DataRecordParam &&other) noexcept;
    DataRecordParam &operator=(const DataRecordParam &other);
    DataRecordParam &operator=(DataRecordParam &&other) noexcept;
    ~DataRecordParam();

    // The flags, the reset instant and the path (case-sensitive) all equal.
    bool isSameEffect(const DataRecordParam &other) const;

    // "resetTime" is ISO basic text (YYYYMMDDTHHMMSS). An empty text keeps the time; one that
    // does not parse keeps it too and fails its step with ParseFailed.
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool writeToFile = false;
    bool enableDupCheck = false;
    bool writeTimeToFile = true;
    bool writeAfterMark = true;
    bool overwrite = false;
    bool timedReset = false;
    utils::TimeDate resetTime;
    std::string filePath;
};
