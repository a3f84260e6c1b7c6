#include "param/DataRecordParam.h"
#include "param/SeriObject.h"

#include "support/CountingErrorHandler.h"
#include "support/PythonOracle.h"

#include "utils/TimeDate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

std::string saved(const DataRecordParam &record)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(record.save(obj), SdkError::Success);
    return obj.stringfy();
}

// Python reads the saved text and says whether "resetTime" is today (UTC) at 08:00:00.
TEST(DataRecordParam, SavedResetTimeIsTodayAtEightUtc)
{
    const DataRecordParam record;
    const std::string text = saved(record);
    const sdktest::PythonAnswer answer = sdktest::runPython(R"PY(
import datetime, json, sys
doc = json.loads(sys.stdin.read())
t = datetime.datetime.strptime(doc['resetTime'], '%Y%m%dT%H%M%S')
today = datetime.datetime.now(datetime.timezone.utc).date()
print(t.date() == today, t.time() == datetime.time(8, 0, 0), list(doc)[:7])
)PY",
                                                            text);
    ASSERT_TRUE(answer.ran) << answer.error;
    EXPECT_EQ(answer.output, "True True ['writeToFile', 'enableDupCheck', 'writeTimeToFile', 'writeAfterMark', "
                             "'overwrite', 'timedReset', 'resetTime']\n")
        << text;
    EXPECT_NE(text.find(R"("writeTimeToFile":true,"writeAfterMark":true)"), std::string::npos);
    EXPECT_TRUE(text.ends_with(R"(,"filePath":""})")) << text;
}

TEST(DataRecordParam, ReadsBackAndComparesEveryField)
{
    DataRecordParam record;
    record.timedReset = true;
    record.filePath = "/data/Marks.csv";
    record.resetTime = utils::TimeDate(2026, 3, 4, 21, 5, 9);
    DataRecordParam back;
    ASSERT_EQ(back.load(parsed(saved(record))), SdkError::Success);
    EXPECT_TRUE(back.isSameEffect(record));
    EXPECT_EQ(back.resetTime, record.resetTime);

    DataRecordParam other = record;
    other.filePath = "/data/marks.csv";
    EXPECT_FALSE(other.isSameEffect(record));
    other = record;
    other.resetTime = utils::TimeDate(2026, 3, 5, 21, 5, 9);
    EXPECT_FALSE(other.isSameEffect(record));
}

TEST(DataRecordParam, AnEmptyOrBadResetTimeKeepsTheValue)
{
    struct Row
    {
        const char *text;
        SdkError expected;
    };
    const Row rows[] = {{"", SdkError::Success},
                        {"not a time", SdkError::ParseFailed},
                        {"20261399T250000", SdkError::ParseFailed},
                        {"not-a-date-time", SdkError::ParseFailed},
                        {"2026-12-31T10:00:00", SdkError::ParseFailed}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        sdktest::CountingErrorHandler handler(utils::ErrorResponseType::Abort);
        DataRecordParam record;
        const utils::TimeDate before = record.resetTime;
        EXPECT_EQ(record.load(parsed(std::string(R"({"writeToFile":true,"enableDupCheck":false,"writeTimeToFile":true,)"
                                                 R"("writeAfterMark":true,"overwrite":false,"timedReset":true,"resetTime":")") +
                                     row.text + R"(","filePath":"x"})")),
                  row.expected);
        EXPECT_EQ(record.resetTime, before);
        EXPECT_TRUE(record.timedReset);
        EXPECT_EQ(record.filePath, row.expected == SdkError::Success ? "x" : "");
    }
}

} // namespace
