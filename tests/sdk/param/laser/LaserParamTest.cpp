/*
 * Checks the JSON form of LaserParam and its nested laser records, and above all how its two sorts
 * of lists load. Fixed arrays are filled element by element and keep what was read before an
 * error, while the list of waveform outputs is replaced only when the whole new list has been
 * accepted. Reading follows the key order, so fields behind a failing key show whether the load
 * stopped. A CountingErrorHandler in scope answers and counts the errors.
 */
#include "param/SeriObject.h"
#include "param/laser/LaserParam.h"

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

template <typename Record>
std::string savedText(const Record &record)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(record.save(obj), SdkError::Success);
    return obj.stringfy();
}

// A complete output record that differs from the defaults in most fields; its index of 3 is what
// the list test looks for.
const char kOutput[] = R"({"bEnable":true,"index":3,"bLevel":true,"outTime":5,"delayMode":1,"delayValue":2})";

TEST(LaserParam, DefaultSavesTheKindThenEightRecords)
{
    const std::string text = savedText(LaserParam());
    // Fragments that must appear in this order; text between them is not checked. The two braces
    // ending the last one close the welding record and the whole object, so no key can follow it.
    const char *order[] = {"\"laserType\":2,\"checkPar\":{\"bEnable\":false,\"pinState\":[-1,-1,-1,-1,-1,-1]}",
                           "\"co2Par\":{\"pwmEnable\":true,\"preionEnable\":false,\"preionPw\":1,\"preionFreq\":5E0,",
                           "\"powerMap\":[0E0,1E1,2E1,3E1,4E1,5E1,6E1,7E1,8E1,9E1,1E2]",
                           "\"yagPar\":", "\"uvPar\":", "\"fiberPar\":", "\"mopaPar\":",
                           "\"qcwPar\":{\"pwmEnable\":false,\"daEnable\":false,\"daPowerMap\":[",
                           "\"daDelay\":1E2,\"daLeakType\":0,\"pwm2Enable\":false",
                           "\"weldYagPar\":{\"laserEnable\":{\"bEnable\":false,\"index\":-1,\"bLevel\":false,\"outTime\":100,"
                           "\"delayMode\":1,\"delayValue\":0},\"vWaveSelGpo\":[]}}"};
    std::size_t at = 0;
    for (const char *part : order) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        // Searching on from the last match is what turns the separate finds into a check of the
        // order.
        at = found;
    }
}

TEST(LaserParam, RoundTripKeepsEveryRecordAndTheOutputList)
{
    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    LaserParam laser;
    // The kind is stored as a bare number, so the 9 has to come back unchanged.
    laser.laserType = static_cast<LaserType>(9);
    // 127 and -128 are the limits of a signed 8-bit number; the array test below shows 200 and
    // -129 being refused.
    laser.checkPar.pinState[2] = 127;
    laser.checkPar.pinState[5] = -128;
    laser.co2Par.preionPw = -7;
    laser.co2Par.preionFreq = 0.0f;
    laser.co2Par.daPowerMap[10] = 95.5f;
    laser.yagPar.daCurrentMap[0] = 3.25f;
    laser.uvPar.powerEnable = true;
    laser.mopaPar.moOffTime = 42;
    laser.qcwPar.daLeakType = static_cast<LaserLeakType>(3);
    laser.qcwPar.da2PowerMap[4] = 0.1f;
    // A default output between two changed ones would reveal entries that are lost or out of
    // order. 4000000000 is beyond the signed 32-bit range.
    laser.weldYagPar.vWaveSelGpo = {GpoPar{true, 1, true, 10, 0, 20}, GpoPar{}, GpoPar{false, 9, false, 0, 1, 4000000000u}};
    LaserParam loaded;
    ASSERT_EQ(loaded.load(parsed(savedText(laser))), SdkError::Success);
    EXPECT_EQ(savedText(loaded), savedText(laser));
    EXPECT_EQ(loaded.laserType, 9);
    EXPECT_EQ(loaded.weldYagPar.vWaveSelGpo.size(), 3u);
    EXPECT_EQ(loaded.weldYagPar.vWaveSelGpo[2].delayValue, 4000000000u);
    EXPECT_EQ(loaded.qcwPar.da2PowerMap[4], 0.1f);
}

// Surplus elements are dropped and missing ones leave the old state. In [5, 200] the 5 is stored
// before 200 is refused, so the result is 5 followed by five untouched -1 states. A fraction such
// as 1.5 is refused too, not rounded.
TEST(LaserParam, FixedArraysTakeWhatFitsAndRefuseOutOfRangeStates)
{
    struct Case
    {
        const char *pinState;
        SdkError result;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"[1, 2, 3, 4, 5, 6, 7, 8]", SdkError::Success, {1, 2, 3, 4, 5, 6}},
        {"[0, 1]", SdkError::Success, {0, 1, -1, -1, -1, -1}},
        {"[5, 200]", SdkError::TypeMismatch, {5, -1, -1, -1, -1, -1}},
        {"[-129]", SdkError::TypeMismatch, {-1, -1, -1, -1, -1, -1}},
        {"[1.5]", SdkError::TypeMismatch, {-1, -1, -1, -1, -1, -1}},
    };
    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pinState);
        LaserCheckParam check;
        EXPECT_EQ(check.load(parsed(std::string(R"({"bEnable": true, "pinState": )") + c.pinState + "}")), c.result);
        EXPECT_EQ(std::vector<int>(check.pinState, check.pinState + 6), c.expected);
    }

    // The same record is loaded twice. First, five values replace the start of the default map of
    // 0, 10, 20 up to 100, and the rest from 50 on remains. Then twelve values meet eleven slots,
    // and the final 9 is dropped.
    LaserParamFiber fiber;
    ASSERT_EQ(fiber.load(parsed(R"({"powerMap": [5, 5, 5, 5, 5], "leakType": 1, "moOnTime": 1, "moOffTime": 2})")),
              SdkError::Success);
    EXPECT_EQ(fiber.powerMap, (LaserMap{5, 5, 5, 5, 5, 50, 60, 70, 80, 90, 100}));
    ASSERT_EQ(fiber.load(parsed(R"({"powerMap": [1,1,1,1,1,1,1,1,1,1,1,9], "leakType": 1, "moOnTime": 1, "moOffTime": 2})")),
              SdkError::Success);
    EXPECT_EQ(fiber.powerMap, (LaserMap{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// The list starts with one output of index 77, so a size of 1 with that index means the old list
// was kept. A failing element under Abort discards the good ones read before it.
TEST(LaserParam, WaveformOutputsLoadWhole)
{
    const std::string noDelay = R"({"bEnable":true,"index":3,"bLevel":true,"outTime":5,"delayMode":1})";
    struct Case
    {
        std::string list;
        ErrorResponseType answer;
        SdkError result;
        std::size_t size;
        int calls;
    };
    // The element without a delay raises two questions under Abort, its own and the one for the
    // list. The number 4 and the empty object raise one, because there is no output record inside
    // that could ask.
    const Case cases[] = {
        {"[" + std::string(kOutput) + "," + kOutput + "]", ErrorResponseType::Abort, SdkError::Success, 2, 0},
        {"[]", ErrorResponseType::Abort, SdkError::Success, 0, 0},
        {"[" + std::string(kOutput) + "," + noDelay + "," + kOutput + "]", ErrorResponseType::Abort, SdkError::NotFound, 1, 2},
        {"[" + std::string(kOutput) + "," + noDelay + "," + kOutput + "]", ErrorResponseType::Ignore, SdkError::Success, 3, 1},
        {"[" + std::string(kOutput) + ", 4]", ErrorResponseType::Abort, SdkError::TypeMismatch, 1, 1},
        {"{}", ErrorResponseType::Abort, SdkError::TypeMismatch, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        sdktest::CountingErrorHandler handler(c.answer);
        LaserParamWeldYAG weld;
        weld.vWaveSelGpo = {GpoPar{}};
        weld.vWaveSelGpo[0].index = 77;
        EXPECT_EQ(weld.load(parsed(std::string("{\"laserEnable\":") + kOutput + ",\"vWaveSelGpo\":" + c.list + "}")), c.result);
        EXPECT_EQ(weld.vWaveSelGpo.size(), c.size);
        EXPECT_EQ(handler.calls(), c.calls);
        // laserEnable precedes the list in the text, so it has been read even when the list fails.
        EXPECT_EQ(weld.laserEnable.index, 3);
        if (c.result != SdkError::Success) {
            EXPECT_EQ(weld.vWaveSelGpo[0].index, 77);
        } else if (c.answer == ErrorResponseType::Ignore) {
            EXPECT_EQ(weld.vWaveSelGpo[1].delayValue, 0u); // the element's own key was passed over
        }
    }
}

// Values before the missing key are kept and those after it stay at their defaults. The source
// therefore sets daDelay on one side, and pwm2Enable and moOffTime on the other, to something
// other than the default.
TEST(LaserParam, QcwWithoutAnalogueLeakTypeStopsAfterTheDelay)
{
    LaserParamQCW source;
    source.daDelay = 12.5f;
    source.pwm2Enable = true;
    source.moOffTime = 8;
    std::string text = savedText(source);
    // Includes the comma after the value, because more keys follow and the text must remain valid
    // JSON.
    const std::string cut = "\"daLeakType\":0,";
    ASSERT_NE(text.find(cut), std::string::npos) << text;
    text.erase(text.find(cut), cut.size());

    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    LaserParamQCW qcw;
    EXPECT_EQ(qcw.load(parsed(text)), SdkError::NotFound);
    EXPECT_EQ(qcw.daDelay, 12.5f);
    EXPECT_FALSE(qcw.pwm2Enable);
    EXPECT_EQ(qcw.moOffTime, 0);
}

// Changes the copy first and then looks at the source, whose two entries must still be there with
// the default index of -1.
TEST(LaserParam, CopyOwnsItsOwnOutputList)
{
    LaserParam source;
    source.weldYagPar.vWaveSelGpo.resize(2);
    LaserParam copy(source);
    copy.weldYagPar.vWaveSelGpo[0].index = 5;
    copy.weldYagPar.vWaveSelGpo.push_back(GpoPar{});
    EXPECT_EQ(source.weldYagPar.vWaveSelGpo.size(), 2u);
    EXPECT_EQ(source.weldYagPar.vWaveSelGpo[0].index, -1);
    LaserParam assigned;
    assigned = source;
    EXPECT_NE(assigned.weldYagPar.vWaveSelGpo.data(), source.weldYagPar.vWaveSelGpo.data());
    // The assigned record is not read after this; the new one must hold both outputs.
    LaserParam moved(std::move(assigned));
    EXPECT_EQ(moved.weldYagPar.vWaveSelGpo.size(), 2u);
}

} // namespace
