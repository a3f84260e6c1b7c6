#include "param/DataRecordParam.h"

#include "param/DefaultParamMgr.h"
#include "param/SeriSteps.h"

#include <utility>

namespace {

utils::TimeDate todayAtEightUtc()
{
    utils::TimeDate now = utils::TimeDate::fromISOString(utils::TimeDate::getNowUtc());
    now.setTime(8, 0, 0);
    return now;
}

// The parsed instant, or ParseFailed with the time unchanged; an empty text keeps it.
SdkError readResetTime(const SeriObject &obj, utils::TimeDate &time)
{
    std::string text;
    const SdkError code = obj.get("resetTime", text);
    if (code != SdkError::Success || text.empty())
        return code;
    // YYYYMMDDTHHMMSS, a fraction after it allowed; the date library takes looser texts too.
    bool basic = text.size() >= 15 && text[8] == 'T';
    for (std::size_t i = 0; basic && i < 15; ++i)
        basic = i == 8 || (text[i] >= '0' && text[i] <= '9');
    if (!basic)
        return SdkError::ParseFailed;
    try {
        time = utils::TimeDate::fromISOString(text);
        return SdkError::Success;
    } catch (...) {
        return SdkError::ParseFailed;
    }
}

} // namespace

DataRecordParam::DataRecordParam()
    : resetTime(todayAtEightUtc())
{
    DefaultParamMgr::takeDefaults(kTypeName, *this);
}

DataRecordParam::DataRecordParam(const DataRecordParam &other) = default;
DataRecordParam::DataRecordParam(DataRecordParam &&other) noexcept = default;
DataRecordParam &DataRecordParam::operator=(const DataRecordParam &other) = default;
DataRecordParam &DataRecordParam::operator=(DataRecordParam &&other) noexcept = default;
DataRecordParam::~DataRecordParam() = default;

bool DataRecordParam::isSameEffect(const DataRecordParam &other) const
{
    return writeToFile == other.writeToFile && enableDupCheck == other.enableDupCheck &&
           writeTimeToFile == other.writeTimeToFile && writeAfterMark == other.writeAfterMark &&
           overwrite == other.overwrite && timedReset == other.timedReset && resetTime == other.resetTime &&
           filePath == other.filePath;
}

SdkError DataRecordParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("writeToFile", writeToFile)
        .value("enableDupCheck", enableDupCheck)
        .value("writeTimeToFile", writeTimeToFile)
        .value("writeAfterMark", writeAfterMark)
        .value("overwrite", overwrite)
        .value("timedReset", timedReset)
        .run([&] { return readResetTime(obj, resetTime); })
        .value("filePath", filePath)
        .result();
}

SdkError DataRecordParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("writeToFile", writeToFile)
        .value("enableDupCheck", enableDupCheck)
        .value("writeTimeToFile", writeTimeToFile)
        .value("writeAfterMark", writeAfterMark)
        .value("overwrite", overwrite)
        .value("timedReset", timedReset)
        .value("resetTime", resetTime.toISOString())
        .value("filePath", filePath)
        .result();
}
