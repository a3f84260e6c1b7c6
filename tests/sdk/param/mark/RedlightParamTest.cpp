#include "param/SeriObject.h"
#include "param/mark/MarkParam.h"
#include "param/mark/RedlightParam.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using utils::ErrorResponseType;

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

template <typename Record>
std::string savedText(const Record &record)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(record.save(obj), SdkError::Success);
    return obj.stringfy();
}

TEST(RedlightParam, DefaultsSaveAndRoundTrip)
{
    EXPECT_EQ(savedText(RedlightParam()),
              R"({"outlineType":0,"focusOffset":{"x":0E0,"y":0E0},"offset":{"x":0E0,"y":0E0},"scale":{"x":1E0,"y":1E0},)"
              R"("speed":3E3,"bInnerSrc":false})");
    EXPECT_EQ(savedText(MarkParam()),
              R"({"markLineMaxLen":2E0,"afterMarkPosMode":0,"afterMarkPos":{"x":0E0,"y":0E0},)"
              R"("jumpNoCloseLaserDist":1.9999999552965164E-2,"heartTime":100,"watchDogEnable":false,"watchDogTimes":1000})");

    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    RedlightParam red;
    red = {7, {0.5, -0.5}, {1.25, 2.5}, {0.99, 1.01}, -1.0f, true};
    RedlightParam redLoaded;
    ASSERT_EQ(redLoaded.load(parsed(savedText(red))), SdkError::Success);
    EXPECT_EQ(savedText(redLoaded), savedText(red));
    MarkParam mark;
    mark = {0.0f, 3, {10.0, -10.0}, 0.5f, -1, true, 65535};
    MarkParam markLoaded;
    ASSERT_EQ(markLoaded.load(parsed(savedText(mark))), SdkError::Success);
    EXPECT_EQ(savedText(markLoaded), savedText(mark));
    EXPECT_EQ(markLoaded.watchDogTimes, 65535);
}

TEST(RedlightParam, WatchdogCountIsSixteenBits)
{
    struct Case
    {
        const char *times;
        SdkError result;
        int expected;
    };
    const Case cases[] = {{"65535", SdkError::Success, 65535}, {"0", SdkError::Success, 0},
                          {"70000", SdkError::TypeMismatch, 1000}, {"-1", SdkError::TypeMismatch, 1000},
                          {"2.5", SdkError::TypeMismatch, 1000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.times);
        sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
        MarkParam mark;
        std::string text = savedText(MarkParam());
        text.replace(text.find("1000}"), 4, c.times);
        EXPECT_EQ(mark.load(parsed(text)), c.result);
        EXPECT_EQ(mark.watchDogTimes, c.expected);
    }
}

TEST(RedlightParam, LoadStopsAtTheFirstMissingKey)
{
    const std::string noSpeed = R"({"outlineType":2,"focusOffset":{"x":1,"y":2},"offset":{"x":3,"y":4},)"
                                R"("scale":{"x":5,"y":6},"bInnerSrc":true})";
    const std::string halfOffset = R"({"outlineType":2,"focusOffset":{"x":1,"y":2},"offset":{"x":3},)"
                                   R"("scale":{"x":5,"y":6},"speed":10,"bInnerSrc":true})";
    struct Case
    {
        const std::string *text;
        ErrorResponseType answer;
        SdkError result;
        double offsetX;
        float speed;
        bool innerSrc;
        int calls;
    };
    const Case cases[] = {
        {&noSpeed, ErrorResponseType::Abort, SdkError::NotFound, 3.0, 3000.0f, false, 1},
        {&noSpeed, ErrorResponseType::Ignore, SdkError::Success, 3.0, 3000.0f, true, 1},
        // The point's own key is asked about, then the point's step.
        {&halfOffset, ErrorResponseType::Abort, SdkError::NotFound, 0.0, 3000.0f, false, 2},
        {&halfOffset, ErrorResponseType::Ignore, SdkError::Success, 0.0, 10.0f, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(*c.text);
        sdktest::CountingErrorHandler handler(c.answer);
        RedlightParam red;
        EXPECT_EQ(red.load(parsed(*c.text)), c.result);
        EXPECT_EQ(red.outlineType, 2);
        EXPECT_EQ(red.focusOffset.y, 2.0);
        EXPECT_EQ(red.offset.x, c.offsetX);
        EXPECT_EQ(red.offset.y, c.offsetX == 3.0 ? 4.0 : 0.0);
        EXPECT_EQ(red.speed, c.speed);
        EXPECT_EQ(red.bInnerSrc, c.innerSrc);
        EXPECT_EQ(handler.calls(), c.calls);
    }
}

} // namespace
