/*
 * Checks that the five output and one input assignments of IOParam survive saving and loading, and
 * how an error in a nested record travels outwards. Each assignment is a record with its own load,
 * called from the load of IOParam, so one bad key can raise a question at both levels. The answers
 * come from the CountingErrorHandler alive in the test.
 */
#include "param/SeriObject.h"
#include "param/io/IOParam.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using utils::ErrorResponseType;

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

// Takes any record whose save is const and accepts a SeriObject.
template <typename Record>
std::string savedText(const Record &record)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(record.save(obj), SdkError::Success);
    return obj.stringfy();
}

const std::string kDefaultOutput = R"({"bEnable":false,"index":-1,"bLevel":false,"outTime":100,"delayMode":1,"delayValue":0})";
const std::string kDefaultInput = R"({"bEnable":false,"index":-1,"bLevel":false,"fliterTime":10})";

TEST(IOParam, DefaultSavesSixAssignmentsAndRoundTrips)
{
    EXPECT_EQ(savedText(IOParam()), "{\"markEndGpo\":" + kDefaultOutput + ",\"markingGpo\":" + kDefaultOutput +
                                        ",\"markLightGpo\":" + kDefaultOutput + ",\"redLightGpo\":" + kDefaultOutput +
                                        ",\"redFocusGpo\":" + kDefaultOutput + ",\"triggerMarkGpi\":" + kDefaultInput + "}");

    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    IOParam io;
    // The values follow the key order of the saved text, so -3 is the delay mode and 12 the delay
    // value. The time is the largest 32-bit unsigned value.
    io.markingGpo = {true, 7, true, 4294967295u, -3, 12};
    io.redFocusGpo.index = -20;
    io.triggerMarkGpi = {true, 3, true, 0};
    IOParam loaded;
    ASSERT_EQ(loaded.load(parsed(savedText(io))), SdkError::Success);
    EXPECT_EQ(savedText(loaded), savedText(io));
    EXPECT_EQ(handler.calls(), 0);
}

// Under Abort the missing delayValue is asked about inside redFocusGpo, then again by IOParam for
// redFocusGpo itself, and triggerMarkGpi stays at -1. Under Ignore the inner record reports
// success, so there is nothing left to ask outside.
TEST(IOParam, NestedFailureIsAskedInsideAndOutside)
{
    IOParam source;
    source.markEndGpo.index = 1;
    source.redLightGpo.index = 4;
    source.redFocusGpo = {true, 5, true, 50, 2, 77};
    source.triggerMarkGpi.index = 6;
    std::string text = savedText(source);
    // The value 77 occurs in one output only, which makes this match unique. The key is the last
    // of its object, so the comma before it goes too.
    const std::string cut = ",\"delayValue\":77";
    ASSERT_NE(text.find(cut), std::string::npos);
    text.erase(text.find(cut), cut.size());

    struct Case
    {
        ErrorResponseType answer;
        SdkError result;
        int calls;
        int triggerIndex;
    };
    for (const Case &c : {Case{ErrorResponseType::Abort, SdkError::NotFound, 2, -1},
                          Case{ErrorResponseType::Ignore, SdkError::Success, 1, 6}}) {
        sdktest::CountingErrorHandler handler(c.answer);
        IOParam io;
        io.redFocusGpo.delayValue = 9;
        EXPECT_EQ(io.load(parsed(text)), c.result);
        EXPECT_EQ(handler.calls(), c.calls);
        EXPECT_EQ(handler.codes.front(), SdkError::NotFound);
        EXPECT_EQ(io.markEndGpo.index, 1);
        EXPECT_EQ(io.redLightGpo.index, 4);
        EXPECT_EQ(io.redFocusGpo.delayMode, 2);
        // A nested record is filled in place: delayMode has already been read as 2, while the
        // missing key keeps the 9 set beforehand.
        EXPECT_EQ(io.redFocusGpo.delayValue, 9u);
        EXPECT_EQ(io.triggerMarkGpi.index, c.triggerIndex);
    }
}

// A negative time is an error and is not wrapped round; -5 would otherwise become 4294967291. The
// field keeps its default, and the keys read before it keep their new values.
TEST(IOParam, UnsignedTimesRefuseNegativeNumbers)
{
    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    GpoPar output;
    EXPECT_EQ(output.load(parsed(R"({"bEnable":true,"index":2,"bLevel":true,"outTime":-5,"delayMode":1,"delayValue":0})")),
              SdkError::TypeMismatch);
    EXPECT_EQ(output.outTime, 100u);
    EXPECT_EQ(output.index, 2);
    GpiPar input;
    EXPECT_EQ(input.load(parsed(R"({"bEnable":true,"index":2,"bLevel":true,"fliterTime":-1})")), SdkError::TypeMismatch);
    EXPECT_EQ(input.fliterTime, 10u);
}

} // namespace
