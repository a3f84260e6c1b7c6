#include "PenFields.h"

#include "param/ExtParam.h"
#include "param/SeriObject.h"
#include "param/ext/AxDivCtrlData.h"
#include "param/pen/PenArray.h"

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

// A whole pen object, as a default pen saves it, with its number changed.
std::string penText(int penId)
{
    PenParam pen;
    pen.penId = penId;
    pen.runSpeed = 123.0f;
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(pen.save(obj), SdkError::Success);
    return obj.stringfy();
}

std::string paramsOf(int first, int count)
{
    std::string text = "{\"params\": [";
    for (int i = 0; i < count; ++i)
        text += (i ? ", " : "") + penText(first + i);
    return text + "]}";
}

TEST(PenArray, NumbersItsPensAndFindsThemById)
{
    const PenArray pens;
    ASSERT_EQ(pens.size(), 32u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(pens[static_cast<std::size_t>(i)].penId, i);
    EXPECT_STREQ(pens[5].penName, "Default");
    EXPECT_EQ(pens[5].runSpeed, 2000.0f);
    EXPECT_TRUE(PenArray(0).empty());
    EXPECT_TRUE(PenArray(-5).empty());
    EXPECT_EQ(pens.indexOf(7), 7);
    EXPECT_EQ(pens.indexOf(32), -1);
    EXPECT_EQ(PenArray(0).indexOf(0), -1);

    PenArray grown;
    grown.resize(256);
    EXPECT_EQ(grown[255].penId, 0);
    EXPECT_EQ(grown.indexOf(0), 0);
    // Ids compare as unsigned: -1 is found as 0xFFFFFFFF.
    grown[40].penId = -1;
    EXPECT_EQ(grown.indexOf(0xFFFFFFFFu), 40);
}

TEST(ParamArray, LoadUpdatesInPlaceAppendsAndNeverShrinks)
{
    struct Case
    {
        const char *name;
        int held;
        std::string json;
        ErrorResponseType answer;
        SdkError result;
        std::size_t size;
        int asked;
    };
    const std::string twoWithNumber = "{\"params\": [" + penText(100) + ", 5]}";
    const std::string twoWithBroken = "{\"params\": [" + penText(100) + ", {\"penId\": 101}]}";
    const Case cases[] = {
        {"one into 32", 32, paramsOf(100, 1), ErrorResponseType::Abort, SdkError::Success, 32, 0},
        {"40 into 32", 32, paramsOf(100, 40), ErrorResponseType::Abort, SdkError::Success, 40, 0},
        {"pen and number into none", 0, twoWithNumber, ErrorResponseType::Abort, SdkError::TypeMismatch, 1, 1},
        {"pen and number, ignored", 0, twoWithNumber, ErrorResponseType::Ignore, SdkError::Success, 1, 1},
        // A broken new pen is asked about inside and at the array; it is not appended.
        {"pen and broken pen", 0, twoWithBroken, ErrorResponseType::Abort, SdkError::NotFound, 1, 2},
        {"pen and broken pen, ignored", 0, twoWithBroken, ErrorResponseType::Ignore, SdkError::Success, 2, 26},
        {"empty params", 32, "{\"params\": []}", ErrorResponseType::Abort, SdkError::Success, 32, 0},
        {"no params", 32, "{}", ErrorResponseType::Abort, SdkError::NotFound, 32, 1},
        {"params not an array", 32, "{\"params\": {}}", ErrorResponseType::Abort, SdkError::TypeMismatch, 32, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::CountingErrorHandler handler(c.answer);
        PenArray pens(c.held);
        EXPECT_EQ(pens.load(parsed(c.json)), c.result);
        ASSERT_EQ(pens.size(), c.size);
        EXPECT_EQ(handler.calls(), c.asked);
        if (!pens.empty() && c.json.find("\"penId\":100") != std::string::npos) {
            EXPECT_EQ(pens[0].penId, 100);
            EXPECT_EQ(pens[0].runSpeed, 123.0f);
        }
        if (c.held == 32 && c.size > 1 && c.json.find("\"penId\":101") == std::string::npos) {
            EXPECT_EQ(pens[1].penId, 1);   // only what the array held changed
            EXPECT_EQ(pens[1].runSpeed, 2000.0f);
        }
        if (c.size == 40) {
            EXPECT_EQ(pens[39].penId, 139);
        }
    }
}

struct FailingSave : ExtParam
{
    FailingSave *clone() const override { return new FailingSave(*this); }
    SdkError save(SeriObject &) const override { return SdkError::WriteFailed; }
};

TEST(ParamArray, SaveIsAllOrNothing)
{
    SeriObject obj = parsed(R"({"params": "old"})");
    PenArray pens(3);
    pens[2].extParam.setExtParam(FailingSave());
    EXPECT_EQ(pens.save(obj), SdkError::WriteFailed);
    std::string kept;
    EXPECT_EQ(obj.get("params", kept), SdkError::Success);
    EXPECT_EQ(kept, "old");

    PenArray none(0);
    ASSERT_EQ(none.save(obj), SdkError::Success);
    EXPECT_EQ(obj.stringfy(), R"({"params":[]})");
    PenArray loaded(2);
    EXPECT_EQ(loaded.load(obj), SdkError::Success);
    EXPECT_EQ(loaded.size(), 2u);

    ASSERT_EQ(PenArray(3).save(obj), SdkError::Success);
    PenArray back(0);
    ASSERT_EQ(back.load(obj), SdkError::Success);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].penId, 2);
}

TEST(PenParam, ExtensionKeyIsRequiredAndReadOnlyThroughAHeldParameter)
{
    SeriObject saved(utils::JsonSave::instance);
    ASSERT_EQ(PenParam().save(saved), SdkError::Success);
    const std::string text = saved.stringfy();
    EXPECT_NE(text.find(R"("extParam":{})"), std::string::npos) << text;

    PenParam plain;
    EXPECT_EQ(plain.load(saved), SdkError::Success);
    SeriObject without = parsed(text);
    without.erase("extParam");
    EXPECT_EQ(plain.load(without), SdkError::NotFound);
    SeriObject odd = parsed(text);
    ASSERT_EQ(odd.set("extParam", 5), SdkError::Success);
    EXPECT_EQ(plain.load(odd), SdkError::Success);

    PenParam held;
    AxDivCtrlData div;
    div.vDivStep = {1.5f};
    div.stepLen = 9;
    held.extParam.setExtParam(div);
    SeriObject withDiv(utils::JsonSave::instance);
    ASSERT_EQ(held.save(withDiv), SdkError::Success);
    PenParam reader;
    reader.extParam.setExtParam(AxDivCtrlData());
    ASSERT_EQ(reader.load(withDiv), SdkError::Success);
    const auto *read = dynamic_cast<const AxDivCtrlData *>(reader.extParam.pParam);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->vDivStep, div.vDivStep);
    EXPECT_EQ(read->stepLen, 9.0f);
    EXPECT_EQ(reader.load(odd), SdkError::TypeMismatch);
}

TEST(PenParam, NameKeepsThirtyOneCharacters)
{
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(PenParam().save(obj), SdkError::Success);
    const std::string forty(40, 'n');
    ASSERT_EQ(obj.set("penName", forty), SdkError::Success);
    PenParam pen;
    ASSERT_EQ(pen.load(obj), SdkError::Success);
    EXPECT_EQ(std::string(pen.penName), forty.substr(0, 31));
}

} // namespace
