/*
 * Pins down how JSON text is read and written: which documents the parser takes, what a failed
 * parse leaves behind, and the exact characters of the compact form. Failing parses run under a
 * log capture, which either checks the logged reason or keeps the output quiet. The last test
 * combines both directions, damaging a document at random and parsing again whatever the writer
 * makes of the survivors.
 */
#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using utils::JsonArray;
using utils::JsonLoad;
using utils::JsonObject;
using utils::JsonSave;

namespace {

// Depth 3 gives {"a":[[1]]}: the object and two arrays. The innermost number does not count as a
// level.
std::string nested(int depth)
{
    // The top-level object counts as one level.
    std::string text = "{\"a\":";
    for (int i = 1; i < depth; ++i)
        text += "[";
    text += "1";
    for (int i = 1; i < depth; ++i)
        text += "]";
    return text + "}";
}

} // namespace

TEST(JsonText, ParsesWithTheFixedOptionsAndLogsEachRefusal)
{
    struct Case { const char *name; std::string text; SdkError code; const char *logged; };
    // A null in the last column means that nothing may be logged. The pair of 64 and 65 levels
    // fixes the depth limit from both sides, and "{} x" beside the blank-only tail shows that just
    // white space may follow the object.
    const Case cases[] = {
        {"empty text", "", SdkError::ParseFailed, "incomplete JSON"},
        {"an array", "[1,2]", SdkError::ParseFailed, "not an object"},
        {"extra data", "{} x", SdkError::ParseFailed, "extra data"},
        {"a byte-order mark", "\xEF\xBB\xBF{}", SdkError::ParseFailed, "syntax error"},
        {"NaN", "{\"a\":NaN}", SdkError::ParseFailed, "syntax error"},
        {"trailing comma", "{\"a\":1,\"b\":[1,2,],}", SdkError::Success, nullptr},
        {"both comments", "{/* block */\"a\":1 // line\n}", SdkError::Success, nullptr},
        {"invalid UTF-8 kept", "{\"a\":\"\xFF\xFE\"}", SdkError::Success, nullptr},
        {"64 levels", nested(64), SdkError::Success, nullptr},
        {"65 levels", nested(65), SdkError::ParseFailed, "too deep"},
        {"blank after the object", "{}  \n\t", SdkError::Success, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the line count below belongs to this parse alone.
        sdktest::LogCaptureScope capture;
        JsonObject o(JsonLoad::instance);
        EXPECT_EQ(o.parser(c.text), c.code);
        if (c.logged == nullptr) {
            EXPECT_TRUE(capture.service->lines.empty());
            continue;
        }
        ASSERT_EQ(capture.service->lines.size(), 1u);
        const sdktest::CapturedLine &line = capture.service->lines[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_EQ(line.module, "Utils");
        // The search starts at the closing bracket of the source position, so the file name and
        // line number in front may change freely.
        EXPECT_NE(line.text.find(std::string(") json parser failed: ") + c.logged), std::string::npos) << line.text;
    }
    JsonObject o(JsonLoad::instance);
    ASSERT_EQ(o.parser("{\"a\":\"\xFF\xFE\"}"), SdkError::Success);
    // The bytes come back as they were, neither replaced nor dropped, so a loaded string is not
    // guaranteed to be valid UTF-8.
    EXPECT_EQ(o.load("a", ""), "\xFF\xFE");
    // Only the given bytes are read: the text need not end in a zero.
    const char unterminated[] = {'{', '}', 'x'};
    // Taking in the third byte would turn this into "extra data", so success shows that the length
    // is respected.
    EXPECT_EQ(o.parser(unterminated, 2), SdkError::Success);
}

TEST(JsonText, ParsingReplacesMembersOrKeepsThem)
{
    JsonObject o(JsonSave::instance);
    o.set("old", 1);
    // The member set before is gone: a successful parse replaces the content and does not merge
    // into it.
    EXPECT_EQ(o.parser("{\"a\":1,\"b\":2,\"a\":3}"), SdkError::Success);
    // A repeated key keeps its first place and its last value.
    EXPECT_EQ(o.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.load("a", 0), 3);
    {
        sdktest::LogCaptureScope quiet;
        // The text breaks off after a key was read. The members must still be the old ones, so
        // nothing may reach the object before the whole text is parsed.
        EXPECT_EQ(o.parser("{\"a\":"), SdkError::ParseFailed);
    }
    EXPECT_EQ(o.keys(), (std::vector<std::string>{"a", "b"}));

    JsonObject root(JsonSave::instance);
    JsonObject child(JsonSave::instance);
    child.set("x", 1);
    root.setJsonObject("c", std::move(child));
    JsonObject view(JsonLoad::instance);
    // Here view refers to the child inside root and holds no copy, which is why the parse below
    // could reach the tree.
    ASSERT_EQ(root.getJsonObject("c", view), SdkError::Success);
    {
        sdktest::LogCaptureScope quiet;
        EXPECT_EQ(view.parser("[1]"), SdkError::ParseFailed);
    }
    // The failed parse made the view an owner of its own empty object; the tree is untouched.
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(root.stringfy(), "{\"c\":{\"x\":1}}");
    // By now the view has let go of the tree, so this parse fills its own object and root stays as
    // it was.
    EXPECT_EQ(view.parser("{\"y\":2}"), SdkError::Success);
    EXPECT_EQ(root.stringfy(), "{\"c\":{\"x\":1}}");
    EXPECT_EQ(view.stringfy(), "{\"y\":2}");
}

TEST(JsonText, StringfyWritesTheCompactForm)
{
    JsonObject o(JsonSave::instance);
    o.set("a", 1);
    o.set("b", 1.5);
    o.set("c", std::string("x\ny"));
    // A double is written with an exponent even when it is small, so 1.5 becomes 1.5E0 while the
    // integer 1 stays bare. The form tells the two kinds apart.
    EXPECT_EQ(o.stringfy(), "{\"a\":1,\"b\":1.5E0,\"c\":\"x\\ny\"}");

    struct Case { const char *name; double value; const char *text; };
    // The float 0.1 widened to double is no longer the double 0.1, so it needs 17 digits. Negative
    // zero keeps its sign. The last three rows give words that are not JSON, and hasNonFinite is
    // how a caller finds out before sending the text on.
    const Case numbers[] = {
        {"float 0.1", static_cast<double>(0.1f), "1.0000000149011612E-1"},
        {"1", 1.0, "1E0"}, {"100", 100.0, "1E2"}, {"0.001", 0.001, "1E-3"},
        {"0", 0.0, "0E0"}, {"-0", -0.0, "-0E0"},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {"infinity", std::numeric_limits<double>::infinity(), "Infinity"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case &c : numbers) {
        SCOPED_TRACE(c.name);
        JsonObject n(JsonSave::instance);
        n.set("v", c.value);
        EXPECT_EQ(n.stringfy(), std::string("{\"v\":") + c.text + "}");
        EXPECT_EQ(n.hasNonFinite(), !std::isfinite(c.value));
    }

    std::string controls;
    // Starts at zero, so the value has a zero byte inside and its length must come from the
    // string, not from a terminator.
    for (int b = 0; b < 0x20; ++b)
        controls += static_cast<char>(b);
    controls += "\"\\/\x7F\xC3\xA9";
    JsonObject s(JsonSave::instance);
    s.set("s", controls);
    EXPECT_EQ(s.stringfy(),
              "{\"s\":\"\\u0000\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007\\b\\t\\n\\u000b\\f\\r\\u000e\\u000f"
              "\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017\\u0018\\u0019\\u001a\\u001b\\u001c\\u001d"
              "\\u001e\\u001f\\\"\\\\/\x7F\xC3\xA9\"}");

    JsonObject mixed(JsonSave::instance);
    JsonArray list(JsonSave::instance);
    list.add(-1);
    list.add(18446744073709551615ull);
    mixed.setJsonArray("l", std::move(list));
    mixed.setJsonObject("o", JsonObject(JsonSave::instance));
    mixed.set("t", true);
    mixed.setNull("n");
    // Members appear in the order they were set, and the largest unsigned value is not turned
    // negative.
    EXPECT_EQ(mixed.stringfy(), "{\"l\":[-1,18446744073709551615],\"o\":{},\"t\":true,\"n\":null}");
    EXPECT_EQ(JsonObject(JsonSave::instance).stringfy(), "{}");
}

// Random damage to a document: every answer is a code, and the sanitizers see nothing.
TEST(JsonText, SurvivesMutatedDocuments)
{
    // Packs escapes, a surrogate pair, a comment, a trailing comma, empty containers and a large
    // exponent into one text, so that a few edits can hit many branches of the parser.
    const std::string document =
        "{\"name\":\"cut \\u00e9\",\"power\":[10,20.5,-3,1E300],\"on\":true,\"none\":null,"
        "/* c */\"nested\":{\"a\":{\"b\":[[],{},\"\\ud83d\\ude00\"]}},\"tail\":1,}";
    std::mt19937 rng(250);
    constexpr int kDocuments = 100000;
    // The array ends in a zero byte that the draws leave out by using its size minus one.
    const char alphabet[] = "{}[],:\"\\/*nul0123456789eE+-.tfa \n\xFF\xC3";
    int parsed = 0;
    sdktest::LogCaptureScope quiet;
    for (int i = 0; i < kDocuments; ++i) {
        std::string text = document;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0:
                text[at] = alphabet[rng() % (sizeof alphabet - 1)];
                break;
            case 1:
                // Removes one to eight characters; erase stops at the end of the text by itself.
                text.erase(at, 1 + rng() % 8);
                break;
            default:
                text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]);
                break;
            }
            // The next edit takes a position modulo the length, which must not be zero.
            if (text.empty())
                text = "{";
        }
        JsonObject o(JsonLoad::instance);
        const SdkError code = o.parser(text);
        ASSERT_TRUE(code == SdkError::Success || code == SdkError::ParseFailed);
        if (code == SdkError::Success) {
            ++parsed;
            JsonObject again(JsonLoad::instance);
            // A non-finite number would be written as a word such as NaN, which the parser
            // refuses, so only finite trees are expected to read back.
            if (!o.hasNonFinite()) {
                ASSERT_EQ(again.parser(o.stringfy()), SdkError::Success) << o.stringfy();
            }
        }
        // Most of the damage gives an error line, and over 100000 documents the capture would keep
        // growing.
        quiet.service->lines.clear();
    }
    // If no document survived, the second parse above would not have run and the test would prove
    // little.
    EXPECT_GT(parsed, 0);
    std::printf("mutated documents: %d, parsed: %d\n", kDocuments, parsed);
}
