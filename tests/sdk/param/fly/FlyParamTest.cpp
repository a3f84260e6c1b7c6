/*
 * Checks how FlyParam is written to JSON and read back, including what stays in the record when
 * reading stops half way. Most tests save a record, edit the text and load it into a fresh
 * FlyParam through parsed. The error handler is never passed to load: a CountingErrorHandler has
 * to be alive in the scope of the call, where it gives the answer, Abort or Ignore, and counts the
 * questions.
 */
#include "param/SeriObject.h"
#include "param/fly/FlyParam.h"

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

// Also serves as a comparison of whole records: two records with equal text agree in every stored
// field.
std::string savedText(const FlyParam &fly)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(fly.save(obj), SdkError::Success);
    return obj.stringfy();
}

// The saved text of fly with the array under key replaced.
std::string withArray(const FlyParam &fly, const std::string &key, const std::string &array)
{
    // Cuts from the key's opening quote to the first closing bracket, both included, so the key
    // must be present and its array must not contain another array.
    std::string text = savedText(fly);
    const std::size_t from = text.find("\"" + key + "\":[");
    const std::size_t to = text.find(']', from);
    EXPECT_NE(from, std::string::npos);
    return text.replace(from, to + 1 - from, "\"" + key + "\":" + array);
}

TEST(FlyParam, DefaultSavesTwentyFiveKeysAndRoundTrips)
{
    // Pins key order and number format as well as the defaults. The two encoder flag arrays are
    // written as 0 and 1, while flyRtoL is written as false.
    EXPECT_EQ(savedText(FlyParam()),
              R"({"bufferCount":1,"sortMode":0,"startPosMode":0,"startMarkPoint":{"x":0E0,"y":0E0},"triggerType":0,)"
              R"("continuousSignal":false,"continuousDelayDistance":0E0,"triggerDelayMode":0,"triggerDelayDistance":0E0,)"
              R"("triggerDelayTime":0E0,"triggerIntervalMode":0,"triggerIntervalDistance":0E0,"triggerIntervalTime":0E0,)"
              R"("flyRtoL":false,"flowLineType":2,"encodeRevert":[0,0],"encodeNoDirection":[0,0],)"
              R"("encodePusleLen":[1.5E1,1.5E1],"flyEncoderID":0,"flowFixSpeed":1E1,"pipeMode":0,"pipeDistance":1E2,)"
              R"("pipeTime":100,"pipeMarkCount":0,"pipeMaxDistance":0E0})");

    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    FlyParam fly;
    fly.startMarkPoint = {-3.5, 7.25};
    fly.triggerDelayMode = 3;
    fly.triggerIntervalTime = 0.1f;
    fly.encodeRevert[1] = true;
    fly.encodeNoDirection[0] = true;
    fly.encodePusleLen[1] = 7.5f;
    fly.flyEncoderID = 5;
    // The largest 32-bit unsigned value, which would not survive a trip through a signed 32-bit
    // integer.
    fly.pipeTime = 4294967295u;
    fly.pipeMarkCount = 65535;
    fly.pipeMaxDistance = 12.0f;
    FlyParam loaded;
    ASSERT_EQ(loaded.load(parsed(savedText(fly))), SdkError::Success);
    EXPECT_EQ(savedText(loaded), savedText(fly));
    EXPECT_FALSE(loaded.encodeRevert[0]);
    EXPECT_TRUE(loaded.encodeRevert[1]);
    EXPECT_EQ(loaded.triggerDelayMode, 3);
}

// Elements are stored one at a time and not rolled back. With [0, null] the first flag has already
// become false when the null stops the load, whereas ["yes", true] fails at once and changes
// neither. Any nonzero number reads as true, surplus elements are dropped, and a short array
// leaves the remaining flags alone.
TEST(FlyParam, EncoderFlagsReadAsBooleansOrNumbers)
{
    struct Case
    {
        const char *revert;
        SdkError result;
        bool first;
        bool second;
    };
    // Both flags start set to true, false so that every change shows.
    const Case cases[] = {
        {"[0, 1]", SdkError::Success, false, true},
        {"[true, false]", SdkError::Success, true, false},
        {"[0.0, 2.5]", SdkError::Success, false, true},
        {"[-1, 0, 1]", SdkError::Success, true, false},
        {"[0]", SdkError::Success, false, false},
        {"[]", SdkError::Success, true, false},
        {"[\"yes\", true]", SdkError::TypeMismatch, true, false},
        {"[0, null]", SdkError::TypeMismatch, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.revert);
        sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
        FlyParam source;
        source.pipeMaxDistance = 5.0f;
        FlyParam fly;
        fly.encodeRevert[0] = true;
        EXPECT_EQ(fly.load(parsed(withArray(source, "encodeRevert", c.revert))), c.result);
        EXPECT_EQ(fly.encodeRevert[0], c.first);
        EXPECT_EQ(fly.encodeRevert[1], c.second);
        // pipeMaxDistance comes last in the text, so its default of 0 shows that the load stopped
        // at the bad array.
        EXPECT_EQ(fly.pipeMaxDistance, c.result == SdkError::Success ? 5.0f : 0.0f);
    }

    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    FlyParam fly;
    // The third length has no slot and is dropped without an error.
    ASSERT_EQ(fly.load(parsed(withArray(FlyParam(), "encodePusleLen", "[20, 25, 30]"))), SdkError::Success);
    EXPECT_EQ(fly.encodePusleLen[0], 20.0f);
    EXPECT_EQ(fly.encodePusleLen[1], 25.0f);
}

TEST(FlyParam, MissingKeysStopOrPass)
{
    FlyParam source;
    source.bufferCount = 4;
    source.startMarkPoint = {1.0, 2.0};
    source.pipeMarkCount = 9;
    source.pipeMaxDistance = 3.0f;
    std::string noLast = savedText(source);
    // Erasing to the end also removes the closing brace, so it is put back to keep the text valid
    // JSON.
    noLast.erase(noLast.find(",\"pipeMaxDistance\""), std::string::npos).append("}");
    std::string noY = savedText(source);
    // Eight is the length of the searched text, from the comma to the final 0.
    noY.erase(noY.find(",\"y\":2E0"), 8);

    struct Case
    {
        const std::string *text;
        ErrorResponseType answer;
        SdkError result;
        double pointY;
        float maxDistance;
        int calls;
    };
    // A missing y under Abort is asked about twice, for y and then for the point that failed
    // because of it. Under Ignore there is one question and the load goes on to the last key.
    const Case cases[] = {
        {&noLast, ErrorResponseType::Abort, SdkError::NotFound, 2.0, 0.0f, 1},
        {&noLast, ErrorResponseType::Ignore, SdkError::Success, 2.0, 0.0f, 1},
        {&noY, ErrorResponseType::Abort, SdkError::NotFound, 0.0, 0.0f, 2},
        {&noY, ErrorResponseType::Ignore, SdkError::Success, 0.0, 3.0f, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(*c.text);
        sdktest::CountingErrorHandler handler(c.answer);
        FlyParam fly;
        EXPECT_EQ(fly.load(parsed(*c.text)), c.result);
        EXPECT_EQ(fly.bufferCount, 4);
        EXPECT_EQ(fly.startMarkPoint.y, c.pointY);
        // The point is taken whole or not at all: without y, the x of 1 that was in the text is
        // not kept either, even under Ignore.
        EXPECT_EQ(fly.startMarkPoint.x, c.pointY == 0.0 ? 0.0 : 1.0);
        // Only the aborted load without y stops before pipeMarkCount; the other three reach it and
        // read 9.
        EXPECT_EQ(fly.pipeMarkCount, c.pointY == 0.0 && c.answer == ErrorResponseType::Abort ? 0 : 9);
        EXPECT_EQ(fly.pipeMaxDistance, c.maxDistance);
        EXPECT_EQ(handler.calls(), c.calls);
    }
}

} // namespace
