/*
 * Puts axis records through save, text and load, and pins what survives the trip and what does
 * not. The two helpers turn JSON text into a load-mode object and a record into its text, so whole
 * records can be compared as strings instead of field by field. A counting handler, created before
 * the load, decides whether a failed step ends it (Abort) or is passed over (Ignore). Array
 * numbering, copies and the defaults of the command records are checked directly on the objects.
 */
#include "param/SeriArray.h"
#include "param/SeriObject.h"
#include "param/axis/ExtAxisPar.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using utils::ErrorResponseType;

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    // EXPECT rather than ASSERT: a fatal assertion returns void and would not compile in a
    // function that returns a value.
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

TEST(ExtAxisPar, ArraysAreNumberedFromTheirCount)
{
    const ExtAxisParArray axes;
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].id(), 0);
    EXPECT_EQ(axes[1].id(), 1);
    EXPECT_EQ(savedText(axes[1].runData), savedText(AxisRunData()));
    EXPECT_EQ(axes.indexOf(1), 1);
    EXPECT_EQ(axes.indexOf(2), -1);
    // Counts below one give an empty array instead of an error.
    for (const int count : {0, -3})
        EXPECT_TRUE(ExtAxisParArray(count).empty()) << count;
    EXPECT_EQ(ExtAxisParArray(4)[3].id(), 3);

    ExtAxisPar one;
    one.setting.axisId = 3;
    one.moveMode = 1;
    // Building from one record copies it without renumbering, so id 3 stays at index 0.
    const ExtAxisParArray single(one);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].id(), 3);
    EXPECT_EQ(single[0].moveMode, 1);
}

TEST(ExtAxisPar, SavesTwoObjectsAndKeepsTheMoveMode)
{
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(ExtAxisPar().save(obj), SdkError::Success);
    SeriObject setting(utils::JsonLoad::instance);
    SeriObject runData(utils::JsonLoad::instance);
    ASSERT_EQ(obj.getSeriObject("setting", setting), SdkError::Success);
    ASSERT_EQ(obj.getSeriObject("runData", runData), SdkError::Success);
    // Flat objects of numbers and flags: one colon per key.
    const auto keys = [](const SeriObject &flat) {
        const std::string text = flat.stringfy();
        return std::count(text.begin(), text.end(), ':');
    };
    // A field added to or dropped from the saved text changes these counts.
    EXPECT_EQ(keys(setting), 27);
    EXPECT_EQ(keys(runData), 4);
    const std::string text = obj.stringfy();
    EXPECT_EQ(text, "{\"setting\":" + setting.stringfy() + ",\"runData\":" + runData.stringfy() + "}");
    EXPECT_EQ(text.find("moveMode"), std::string::npos);
    EXPECT_LT(text.find("\"gearRatio\""), text.find("\"gapCompensate\""));

    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    ExtAxisPar source;
    source.setting.axisId = 1;
    source.setting.bRevRot = true;
    source.setting.zeroTimeout = -1;
    source.setting.limitLeftPosition = -0.5f;
    source.setting.rightLimitValidType = 1;
    source.runData.bPreciseZero = false;
    ExtAxisPar loaded;
    // The text has no moveMode, so the 1 set here survives only if load leaves the member alone.
    loaded.moveMode = 1;
    ASSERT_EQ(loaded.load(parsed(savedText(source))), SdkError::Success);
    EXPECT_EQ(savedText(loaded), savedText(source));
    EXPECT_EQ(loaded.moveMode, 1);
    // Copying, unlike saving, does carry moveMode.
    const ExtAxisPar copy(loaded);
    EXPECT_EQ(copy.moveMode, 1);
    ExtAxisPar assigned;
    assigned = loaded;
    EXPECT_EQ(assigned.moveMode, 1);
}

TEST(ExtAxisPar, MissingSettingKeyPassesUnderIgnore)
{
    AxisSetting source;
    source.zeroOffset = 5.0f;
    source.gapCompensate = 0.25f;
    source.zeroOrder = 3;
    std::string text = savedText(source);
    // 5.0f is written as 5E0. The trailing comma is cut too, so the text stays valid JSON.
    const std::string cut = "\"zeroOffset\":5E0,";
    ASSERT_NE(text.find(cut), std::string::npos) << text;
    text.erase(text.find(cut), cut.size());

    for (const ErrorResponseType answer : {ErrorResponseType::Ignore, ErrorResponseType::Abort}) {
        sdktest::CountingErrorHandler handler(answer);
        AxisSetting setting;
        // 1 is neither the saved 5 nor zero, so finding it afterwards shows that a missing key
        // leaves the field as it was.
        setting.zeroOffset = 1.0f;
        const bool ignore = answer == ErrorResponseType::Ignore;
        EXPECT_EQ(setting.load(parsed(text)), ignore ? SdkError::Success : SdkError::NotFound);
        EXPECT_EQ(handler.codes, std::vector<SdkError>{SdkError::NotFound});
        EXPECT_EQ(setting.zeroOffset, 1.0f);
        // Both keys are read after zeroOffset: Abort stops before them and they stay 0, Ignore
        // reads on to 0.25 and 3.
        EXPECT_EQ(setting.gapCompensate, ignore ? 0.25f : 0.0f);
        EXPECT_EQ(setting.zeroOrder, ignore ? 3 : 0);
    }
}

TEST(ExtAxisPar, LoadingFewerElementsKeepsTheRest)
{
    ExtAxisParArray saved(1);
    saved[0].setting.maxRunSpeed = 50.0f;
    ExtAxisParArray axes;
    // The text will hold one element, so index 1 must come through with its own id, pitch and
    // mode.
    axes[1].setting.screwPitch = 4.0f;
    axes[1].moveMode = 1;
    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    ASSERT_EQ(axes.load(parsed(savedText(saved))), SdkError::Success);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].setting.maxRunSpeed, 50.0f);
    EXPECT_EQ(axes[1].id(), 1);
    EXPECT_EQ(axes[1].setting.screwPitch, 4.0f);
    EXPECT_EQ(axes[1].moveMode, 1);
}

TEST(ExtAxisPar, ZeroLevelFlipsAndCommandDefaults)
{
    AxisSetting setting;
    // Nonzero becomes 0 and 0 becomes 1, so 2 goes to 0 and then to 1, and two flips do not
    // restore it.
    setting.signalValidType = 2;
    setting.revertZeroLevel();
    EXPECT_EQ(setting.signalValidType, 0);
    setting.revertZeroLevel();
    EXPECT_EQ(setting.signalValidType, 1);

    const AxisClearParam clear;
    for (const bool flag : clear.bClear)
        EXPECT_TRUE(flag);
    const AxisLinkageParam linkage;
    EXPECT_EQ(linkage.word1, 100);
    EXPECT_EQ(linkage.word2, 100);
    EXPECT_FALSE(linkage.bFlag3);
    EXPECT_EQ(AxisMoveZeroParam().mode, 0);
    EXPECT_FALSE(AxisEnableParam().bEnable[15]);
    EXPECT_FALSE(AxisConfigParam().bits[31]);
    EXPECT_EQ(AxisStopParam().values[7], 0);
}

} // namespace
