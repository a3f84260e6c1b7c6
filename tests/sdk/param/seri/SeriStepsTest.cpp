#include "param/SeriArray.h"
#include "param/SeriInfo.h"
#include "param/SeriObject.h"
#include "param/SeriSteps.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using utils::ErrorResponseType;

struct Inner
{
    int a = 1;
    int b = 2;

    SdkError load(const SeriObject &obj) { return SeriLoadSteps(obj).value("a", a).value("b", b).result(); }
    SdkError save(SeriObject &obj) const { return SeriSaveSteps(obj).value("a", a).value("b", b).result(); }
};

enum class Mode : std::uint8_t { Off = 0, On = 1, Auto = 2 };

// One field of every kind the records use, each with a value no row loads, so a changed field
// shows.
struct Sample
{
    int i = -5;
    float f = -5.0f;
    std::uint8_t u8 = 9;
    std::uint64_t u64 = 9;
    bool flag = false;
    std::string text = "old";
    char name[32] = "old";
    float pair[2] = {-1.0f, -1.0f};
    Mode mode = Mode::Off;
    Inner inner;

    SdkError load(const SeriObject &obj)
    {
        return SeriLoadSteps(obj)
            .value("i", i)
            .value("f", f)
            .value("u8", u8)
            .value("u64", u64)
            .value("flag", flag)
            .value("text", text)
            .text("name", name)
            .array("pair", pair)
            .value("mode", mode)
            .record("inner", inner)
            .result();
    }
    SdkError save(SeriObject &obj) const
    {
        return SeriSaveSteps(obj)
            .value("i", i)
            .value("f", f)
            .value("u8", u8)
            .value("u64", u64)
            .value("flag", flag)
            .value("text", text)
            .text("name", name)
            .array("pair", pair)
            .value("mode", mode)
            .record("inner", inner)
            .result();
    }
    std::string show(const std::string &field) const
    {
        if (field == "i")
            return std::to_string(i);
        if (field == "f")
            return std::to_string(f);
        if (field == "u8")
            return std::to_string(u8);
        if (field == "u64")
            return std::to_string(u64);
        if (field == "flag")
            return flag ? "true" : "false";
        if (field == "text")
            return text;
        if (field == "name")
            return name;
        if (field == "pair")
            return std::to_string(pair[0]) + "," + std::to_string(pair[1]);
        if (field == "mode")
            return std::to_string(static_cast<int>(mode));
        return std::to_string(inner.a) + "," + std::to_string(inner.b);
    }
};

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

enum class Handler { None, Abort, Ignore };

std::unique_ptr<sdktest::CountingErrorHandler> install(Handler handler)
{
    if (handler == Handler::None)
        return nullptr;
    return std::make_unique<sdktest::CountingErrorHandler>(handler == Handler::Abort ? ErrorResponseType::Abort
                                                                                     : ErrorResponseType::Ignore);
}

const std::string kForty = "0123456789012345678901234567890123456789";

TEST(SeriSteps, EachFieldKindReadsStrictlyAndAsksTheHandlerPerLevel)
{
    struct Case
    {
        const char *json;   // the value under the field's key, the other keys absent
        const char *field;
        Handler handler;
        SdkError result;
        std::string value;  // the field afterwards
        int asked;
    };
    const std::string cut = kForty.substr(0, 31);
    const Case cases[] = {
        {"3.5", "i", Handler::Abort, SdkError::TypeMismatch, "-5", 1},
        {"3.0", "i", Handler::Abort, SdkError::Success, "3", 0},
        {"true", "i", Handler::Abort, SdkError::TypeMismatch, "-5", 1},
        {"2147483648", "i", Handler::Abort, SdkError::TypeMismatch, "-5", 1},
        {"7", "f", Handler::Abort, SdkError::Success, "7.000000", 0},
        {"-1", "u8", Handler::Abort, SdkError::TypeMismatch, "9", 1},
        {"256", "u8", Handler::Abort, SdkError::TypeMismatch, "9", 1},
        {"255", "u8", Handler::Abort, SdkError::Success, "255", 0},
        {"9007199254740993", "u64", Handler::Abort, SdkError::Success, "9007199254740993", 0},
        {"18446744073709551615", "u64", Handler::Abort, SdkError::Success, "18446744073709551615", 0},
        {"1", "flag", Handler::Abort, SdkError::TypeMismatch, "false", 1},
        {"true", "flag", Handler::Abort, SdkError::Success, "true", 0},
        {"5", "text", Handler::Abort, SdkError::TypeMismatch, "old", 1},
        {"[1]", "pair", Handler::Abort, SdkError::Success, "1.000000,-1.000000", 0},
        {"[1, 2, 3]", "pair", Handler::Abort, SdkError::Success, "1.000000,2.000000", 0},
        {"[1, \"x\"]", "pair", Handler::Abort, SdkError::TypeMismatch, "1.000000,-1.000000", 1},
        {"{}", "pair", Handler::Abort, SdkError::TypeMismatch, "-1.000000,-1.000000", 1},
        {"2", "mode", Handler::Abort, SdkError::Success, "2", 0},
        {"-1", "mode", Handler::Abort, SdkError::TypeMismatch, "0", 1},
        // A nested record: its missing key is asked about inside and again by the parent,
        // and what it read before stays.
        {"{\"a\": 5}", "inner", Handler::Abort, SdkError::NotFound, "5,2", 2},
        {"{\"a\": 5}", "inner", Handler::Ignore, SdkError::Success, "5,2", 1},
        {"[]", "inner", Handler::Abort, SdkError::TypeMismatch, "1,2", 1},
        // null is of no field's kind.
        {"null", "i", Handler::Abort, SdkError::TypeMismatch, "-5", 1},
        {"null", "f", Handler::Abort, SdkError::TypeMismatch, "-5.000000", 1},
        {"null", "flag", Handler::Abort, SdkError::TypeMismatch, "false", 1},
        {"null", "text", Handler::Abort, SdkError::TypeMismatch, "old", 1},
        {"null", "name", Handler::Abort, SdkError::TypeMismatch, "old", 1},
        {"null", "pair", Handler::Abort, SdkError::TypeMismatch, "-1.000000,-1.000000", 1},
        {"null", "inner", Handler::Abort, SdkError::TypeMismatch, "1,2", 1},
        // No handler installed yet: the default's answer, Abort.
        {"3.5", "i", Handler::None, SdkError::TypeMismatch, "-5", 0},
        {"{\"a\": 5}", "inner", Handler::None, SdkError::NotFound, "5,2", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.json);
        const auto handler = install(c.handler);
        // The field under test comes first so that an Abort stops at it; the keys after it
        // are missing and answer nothing more than the handler is asked.
        const SeriObject obj = parsed(std::string("{\"") + c.field + "\": " + c.json + "}");
        Sample sample;
        SeriLoadSteps steps(obj);
        const std::string field = c.field;
        if (field == "i")
            steps.value("i", sample.i);
        else if (field == "f")
            steps.value("f", sample.f);
        else if (field == "u8")
            steps.value("u8", sample.u8);
        else if (field == "u64")
            steps.value("u64", sample.u64);
        else if (field == "flag")
            steps.value("flag", sample.flag);
        else if (field == "text")
            steps.value("text", sample.text);
        else if (field == "name")
            steps.text("name", sample.name);
        else if (field == "pair")
            steps.array("pair", sample.pair);
        else if (field == "mode")
            steps.value("mode", sample.mode);
        else
            steps.record("inner", sample.inner);
        EXPECT_EQ(steps.result(), c.result);
        EXPECT_EQ(sample.show(c.field), c.value);
        if (handler) {
            EXPECT_EQ(handler->calls(), c.asked);
        }
    }
}

TEST(SeriSteps, FixedTextKeepsNMinusOneCharacters)
{
    const SeriObject obj = parsed("{\"name\": \"" + kForty + "\"}");
    Sample sample;
    EXPECT_EQ(SeriLoadSteps(obj).text("name", sample.name).result(), SdkError::Success);
    EXPECT_EQ(std::string(sample.name), kForty.substr(0, 31));
}

TEST(SeriSteps, EmptyObjectAbortsAtTheFirstKeyOrIgnoresEveryKey)
{
    const SeriObject empty = parsed("{}");
    const std::string before = "-5";
    {
        sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
        Sample sample;
        EXPECT_EQ(sample.load(empty), SdkError::NotFound);
        EXPECT_EQ(handler.calls(), 1);
        EXPECT_EQ(handler.allowedSets.at(0), 3u);
        EXPECT_EQ(sample.show("i"), before);
    }
    {
        sdktest::CountingErrorHandler handler(ErrorResponseType::Ignore);
        Sample sample;
        EXPECT_EQ(sample.load(empty), SdkError::Success);
        // One question per step: the ten keys, the nested record asked only at its lookup.
        EXPECT_EQ(handler.calls(), 10);
        const Sample defaults;
        for (const char *field : {"i", "f", "u8", "u64", "flag", "text", "name", "pair", "mode", "inner"})
            EXPECT_EQ(sample.show(field), defaults.show(field)) << field;
    }
}

TEST(SeriSteps, AnIgnoredStepGoesOnAndAnAbortKeepsWhatWasRead)
{
    const SeriObject obj = parsed(R"({"i": "x", "f": 2.5, "u8": 300, "u64": 4})");
    {
        sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
        Sample sample;
        EXPECT_EQ(sample.load(obj), SdkError::TypeMismatch);
        EXPECT_EQ(sample.i, -5);
        EXPECT_EQ(sample.f, -5.0f);   // stopped at "i"
    }
    {
        sdktest::CountingErrorHandler handler(ErrorResponseType::Ignore);
        Sample sample;
        EXPECT_EQ(sample.load(obj), SdkError::Success);
        EXPECT_EQ(sample.i, -5);
        EXPECT_EQ(sample.f, 2.5f);
        EXPECT_EQ(sample.u8, 9);
        EXPECT_EQ(sample.u64, 4u);
        ASSERT_GE(handler.calls(), 2);
        EXPECT_EQ(handler.codes[0], SdkError::TypeMismatch);
        EXPECT_EQ(handler.codes[1], SdkError::TypeMismatch);
    }
}

TEST(SeriSteps, SaveThenLoadGivesTheRecordBackAndKeepsForeignKeys)
{
    Sample saved;
    saved.i = 42;
    saved.f = 0.1f;
    saved.u8 = 200;
    saved.u64 = 9007199254740993ull;
    saved.flag = true;
    saved.text = "plain";
    std::snprintf(saved.name, sizeof saved.name, "%s", "pen one");
    saved.pair[0] = 3.0f;
    saved.pair[1] = 4.5f;
    saved.mode = Mode::Auto;
    saved.inner.a = 7;
    saved.inner.b = 8;

    SeriObject obj = parsed(R"({"keep": "me", "i": 0})");
    ASSERT_EQ(saved.save(obj), SdkError::Success);
    std::string kept;
    EXPECT_EQ(obj.get("keep", kept), SdkError::Success);
    EXPECT_EQ(kept, "me");

    Sample loaded;
    ASSERT_EQ(loaded.load(obj), SdkError::Success);
    for (const char *field : {"i", "f", "u8", "u64", "flag", "text", "name", "pair", "mode", "inner"})
        EXPECT_EQ(loaded.show(field), saved.show(field)) << field;
}

TEST(SeriSteps, SaveIntoAnEmptyWrapperAborts)
{
    SeriObject nothing(utils::JsonLoad::instance);
    Sample sample;
    EXPECT_EQ(sample.save(nothing), SdkError::NotOpen);
}

struct Base
{
    virtual ~Base() = default;
    virtual SdkError load(const SeriObject &obj) = 0;
    virtual SdkError save(SeriObject &obj) const = 0;
};

struct Derived : Base
{
    int level = 0;
    SdkError load(const SeriObject &obj) override { return SeriLoadSteps(obj).value("level", level).result(); }
    SdkError save(SeriObject &obj) const override { return SeriSaveSteps(obj).value("level", level).result(); }
};

TEST(SeriSteps, RecordBehindABasePointer)
{
    const SeriObject obj = parsed(R"({"ext": {"level": 4}})");
    Base *none = nullptr;
    EXPECT_EQ(SeriLoadSteps(obj).recordPtr("ext", none).result(), SdkError::Success);
    Derived derived;
    Base *held = &derived;
    EXPECT_EQ(SeriLoadSteps(obj).recordPtr("ext", held).result(), SdkError::Success);
    EXPECT_EQ(derived.level, 4);

    SeriObject out(utils::JsonSave::instance);
    const Base *noneSaved = nullptr;
    EXPECT_EQ(SeriSaveSteps(out).recordPtr("empty", noneSaved).recordPtr("ext", static_cast<const Base *>(held)).result(),
              SdkError::Success);
    EXPECT_EQ(out.stringfy(), R"({"empty":{},"ext":{"level":4}})");
}

// Reaches the owning constructor that a document uses to give its tree a header.
struct Rooted : SeriObject
{
    Rooted(const SeriInfo *info) : SeriObject(utils::JsonObject(utils::JsonSave::instance), info) {}
};

TEST(SeriObjects, TheHeaderFollowsEveryChildTakenOrStored)
{
    const SeriInfo info(".lmc");
    const SeriInfo *header = &info;
    Rooted root(header);
    ASSERT_EQ(root.setSeriObject("child", SeriObject(utils::JsonSave::instance)), SdkError::Success);
    ASSERT_EQ(root.setSeriArray("list", SeriArray(utils::JsonSave::instance)), SdkError::Success);

    SeriObject child(utils::JsonLoad::instance);
    ASSERT_EQ(root.getSeriObject("child", child), SdkError::Success);
    EXPECT_EQ(child.info(), header);
    SeriArray list(utils::JsonLoad::instance);
    ASSERT_EQ(root.getSeriArray("list", list), SdkError::Success);
    EXPECT_EQ(list.info(), header);
    ASSERT_EQ(list.addSeriObject(SeriObject(utils::JsonSave::instance)), SdkError::Success);
    SeriObject element(utils::JsonLoad::instance);
    ASSERT_EQ(list.getSeriObject(0, element), SdkError::Success);
    EXPECT_EQ(element.info(), header);
    EXPECT_EQ(list.getSeriObject(1, element), SdkError::OutOfRange);
    EXPECT_EQ(root.clone().info(), header);
    EXPECT_EQ(root.getSeriObject("list", child), SdkError::TypeMismatch);
    EXPECT_EQ(root.getSeriArray("missing", list), SdkError::NotFound);

    SeriObject moved(std::move(root));
    EXPECT_EQ(moved.info(), header);
    EXPECT_EQ(root.info(), nullptr);
    SeriObject other(utils::JsonSave::instance);
    other.swap(moved);
    EXPECT_EQ(other.info(), header);
    EXPECT_EQ(moved.info(), nullptr);
}

TEST(SeriObjects, CloneOfAViewOutlivesItsParent)
{
    auto parent = std::make_unique<SeriObject>(parsed(R"({"child": {"n": 3, "list": [1, 2]}})"));
    SeriObject view(utils::JsonLoad::instance);
    ASSERT_EQ(parent->getSeriObject("child", view), SdkError::Success);
    SeriObject copy = view.clone();
    SeriArray listView(utils::JsonLoad::instance);
    ASSERT_EQ(view.getSeriArray("list", listView), SdkError::Success);
    SeriArray listCopy = listView.clone();
    parent.reset();

    int n = 0;
    EXPECT_EQ(copy.get("n", n), SdkError::Success);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(listCopy.size(), 2u);
    EXPECT_EQ(copy.stringfy(), R"({"n":3,"list":[1,2]})");
}

} // namespace
