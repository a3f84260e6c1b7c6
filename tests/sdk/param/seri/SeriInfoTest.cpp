#include "param/SeriInfo.h"
#include "param/SeriObject.h"
#include "param/Variant.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using utils::ErrorResponseType;

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

std::string shown(const SeriInfo &info)
{
    return info.ver.toString() + "|" + info.os + "|" + std::to_string(info.arch) + "|" + info.extension;
}

TEST(SeriInfo, DefaultsAreThisBuildsHeader)
{
    EXPECT_EQ(shown(SeriInfo()), "2.0.4758|Windows|64|");
    EXPECT_EQ(shown(SeriInfo(".lmc")), "2.0.4758|Windows|64|.lmc");
}

TEST(SeriInfo, LoadSteps)
{
    struct Case
    {
        const char *json;
        ErrorResponseType answer;
        SdkError result;
        std::string after;
        int asked;
    };
    const Case cases[] = {
        {R"({"ver": "1.2.3", "os": "Linux", "arch": 32, "extension": ".x"})", ErrorResponseType::Abort,
         SdkError::Success, "1.2.3|Linux|32|.x", 0},
        // A zero version is refused; an unmatched part keeps what it held and loading goes on.
        {R"({"ver": "0.0.0", "os": "Linux"})", ErrorResponseType::Abort, SdkError::InvalidValue,
         "0.0.0|Windows|64|", 1},
        {R"({"ver": "1.2", "os": "Linux", "arch": 32, "extension": ".x"})", ErrorResponseType::Abort,
         SdkError::Success, "1.2.4758|Linux|32|.x", 0},
        {R"({"ver": "junk", "os": "Linux", "arch": 32, "extension": ".x"})", ErrorResponseType::Abort,
         SdkError::Success, "2.0.4758|Linux|32|.x", 0},
        {R"({"ver": "0.0.0", "os": "Linux", "arch": 32, "extension": ".x"})", ErrorResponseType::Ignore,
         SdkError::Success, "0.0.0|Linux|32|.x", 1},
        // A missing version skips the parse.
        {R"({"os": "Linux", "arch": 32, "extension": ".x"})", ErrorResponseType::Ignore, SdkError::Success,
         "2.0.4758|Linux|32|.x", 1},
        {R"({"ver": "3.0.0", "os": 1, "arch": 32})", ErrorResponseType::Abort, SdkError::TypeMismatch,
         "3.0.0|Windows|64|", 1},
        {R"({"ver": "3.0.0", "os": 1, "arch": 320, "extension": ".x"})", ErrorResponseType::Ignore,
         SdkError::Success, "3.0.0|Windows|64|.x", 2},
        {R"({"ver": "3.0.0", "os": "Linux", "arch": 32})", ErrorResponseType::Abort, SdkError::NotFound,
         "3.0.0|Linux|32|", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        sdktest::CountingErrorHandler handler(c.answer);
        SeriInfo info;
        EXPECT_EQ(info.load(parsed(c.json)), c.result);
        EXPECT_EQ(shown(info), c.after);
        EXPECT_EQ(handler.calls(), c.asked);
    }
}

TEST(SeriInfo, SaveThenLoadIsEqual)
{
    SeriInfo saved(".lmc");
    saved.ver = utils::Version(3, 14, 15);
    saved.arch = 32;
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(saved.save(obj), SdkError::Success);
    EXPECT_EQ(obj.stringfy(), R"({"ver":"3.14.15","os":"Windows","arch":32,"extension":".lmc"})");
    SeriInfo loaded;
    ASSERT_EQ(loaded.load(obj), SdkError::Success);
    EXPECT_EQ(shown(loaded), shown(saved));
}

TEST(Variant, MissingVariantLeavesTheContent)
{
    for (const ErrorResponseType answer : {ErrorResponseType::Abort, ErrorResponseType::Ignore}) {
        SCOPED_TRACE(static_cast<int>(answer));
        sdktest::CountingErrorHandler handler(answer);
        Variant variant;
        ASSERT_EQ(variant.set("mine", 1), SdkError::Success);
        const SdkError expected = answer == ErrorResponseType::Abort ? SdkError::NotFound : SdkError::Success;
        EXPECT_EQ(variant.load(parsed(R"({"other": {}})")), expected);
        EXPECT_EQ(variant.load(parsed(R"({"variant": 5})")),
                  answer == ErrorResponseType::Abort ? SdkError::TypeMismatch : SdkError::Success);
        EXPECT_EQ(variant.stringfy(), R"({"mine":1})");
        EXPECT_EQ(handler.calls(), 2);
    }
}

TEST(Variant, SaveThenLoadIsEqualAndOutlivesTheParent)
{
    Variant saved;
    ASSERT_EQ(saved.parser(R"({"a": [1, {"b": "c"}], "d": 2.5})"), SdkError::Success);
    auto parent = std::make_unique<SeriObject>(utils::JsonSave::instance);
    ASSERT_EQ(parent->set("before", true), SdkError::Success);
    ASSERT_EQ(saved.save(*parent), SdkError::Success);
    EXPECT_EQ(parent->keys(), (std::vector<std::string>{"before", "variant"}));

    Variant loaded;
    ASSERT_EQ(loaded.load(*parent), SdkError::Success);
    parent.reset();
    EXPECT_EQ(loaded.stringfy(), saved.stringfy());

    // Copies are deep: changing one leaves the other.
    Variant copy(loaded);
    ASSERT_EQ(copy.set("d", 1), SdkError::Success);
    EXPECT_EQ(loaded.stringfy(), saved.stringfy());
    copy = loaded;
    EXPECT_EQ(copy.stringfy(), saved.stringfy());
}

} // namespace
