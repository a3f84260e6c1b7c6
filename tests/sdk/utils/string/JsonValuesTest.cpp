#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using utils::JsonArray;
using utils::JsonLoad;
using utils::JsonObject;
using utils::JsonSave;

namespace {

template <typename T>
std::string text(const T &v)
{
    std::ostringstream out;
    out.precision(17);
    if constexpr (sizeof(T) == 1 && std::is_integral_v<T>)
        out << static_cast<int>(v);
    else
        out << v;
    return out.str();
}

struct Read
{
    SdkError code;
    std::string value;   // the out-argument afterwards
};

template <typename T>
std::function<Read(const JsonObject &)> reads(const char *key, T initial)
{
    return [key, initial](const JsonObject &o) {
        T out = initial;
        const SdkError code = o.get(key, out);
        return Read{code, text(out)};
    };
}

template <typename T>
std::function<Read(const JsonObject &)> readsWithDefault(const char *key, T initial, T defaultValue)
{
    return [key, initial, defaultValue](const JsonObject &o) {
        T out = initial;
        const SdkError code = o.get(key, out, defaultValue);
        return Read{code, text(out)};
    };
}

JsonObject sample()
{
    JsonObject o(JsonSave::instance);
    o.set("i8", static_cast<signed char>(-1));
    o.set("u8", static_cast<unsigned char>(255));
    o.set("three", 3.0);
    o.set("threeHalf", 3.5);
    o.set("int3", 3);
    o.set("yes", true);
    o.set("text", std::string("12"));
    o.set("big", 1e39);
    o.set("f", 0.1f);
    o.set("u64max", std::numeric_limits<unsigned long long>::max());
    o.set("two63", 9223372036854775808.0);
    o.set("nullValue", 1);
    o.setNull("nullValue");
    return o;
}

} // namespace

// The stored kind, the target type and the result, out-argument included.
TEST(JsonValues, ReadsConvertOnlyWhatFitsExactly)
{
    const JsonObject o = sample();
    struct Case { const char *name; std::function<Read(const JsonObject &)> read; SdkError code; std::string value; };
    const Case cases[] = {
        {"-1 into u8", reads<unsigned char>("i8", 7), SdkError::TypeMismatch, "7"},
        {"-1 into i64", reads<long long>("i8", 7), SdkError::Success, "-1"},
        {"255 into i8", reads<signed char>("u8", 7), SdkError::TypeMismatch, "7"},
        {"255 into u8", reads<unsigned char>("u8", 7), SdkError::Success, "255"},
        {"3.0 into int", reads<int>("three", 7), SdkError::Success, "3"},
        {"3.5 into int", reads<int>("threeHalf", 7), SdkError::TypeMismatch, "7"},
        {"3 into double", reads<double>("int3", 7.5), SdkError::Success, "3"},
        {"true into int", reads<int>("yes", 7), SdkError::TypeMismatch, "7"},
        {"3 into bool", reads<bool>("int3", false), SdkError::TypeMismatch, "0"},
        {"true into bool", reads<bool>("yes", false), SdkError::Success, "1"},
        {"string into int", reads<int>("text", 7), SdkError::TypeMismatch, "7"},
        {"number into string", reads<std::string>("int3", "x"), SdkError::TypeMismatch, "x"},
        {"missing key", reads<int>("nothing", 7), SdkError::NotFound, "7"},
        {"missing key, default", readsWithDefault<int>("nothing", 7, 42), SdkError::Success, "42"},
        {"string where int is wanted, default", readsWithDefault<int>("text", 7, 42), SdkError::TypeMismatch, "7"},
        {"null into int", reads<int>("nullValue", 7), SdkError::TypeMismatch, "7"},
        {"1e39 into float", reads<float>("big", 0.0f), SdkError::Success, "inf"},
        {"float widened exactly", reads<double>("f", 0.0), SdkError::Success, text(static_cast<double>(0.1f))},
        {"u64 max into i64", reads<long long>("u64max", 7), SdkError::TypeMismatch, "7"},
        {"u64 max into u64", reads<unsigned long long>("u64max", 7), SdkError::Success, "18446744073709551615"},
        {"u64 max into double", reads<double>("u64max", 0.0), SdkError::Success, text(18446744073709551615.0)},
        {"2^63 as double into i64", reads<long long>("two63", 7), SdkError::TypeMismatch, "7"},
        {"2^63 as double into u64", reads<unsigned long long>("two63", 7), SdkError::Success, "9223372036854775808"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = c.read(o);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.value, c.value);
    }
    EXPECT_EQ(o.load("threeHalf", 9), 9);
    EXPECT_EQ(o.load("three", 9), 3);
    EXPECT_EQ(o.load("text", "none"), "12");
    EXPECT_EQ(o.load("int3", "none"), "none");
    EXPECT_TRUE(o.isNull("nullValue"));
    EXPECT_TRUE(o.exist("nullValue"));
    EXPECT_TRUE(o.isNull("nothing"));
    EXPECT_FALSE(o.exist("nothing"));
}

// The one-byte and one-unit forms differ per operation on an empty string.
TEST(JsonValues, CharAndUtf16EmptyStringRules)
{
    JsonObject o(JsonSave::instance);
    o.set("empty", std::string());
    o.set("abc", "abc", 0);          // an object stores exactly 0 bytes
    o.set("word", u"\u00e9t\u00e9", 3);
    o.set("unit", u'\u20ac');
    o.set("zero", '\0');
    o.set("number", 5);

    char c = 'q';
    EXPECT_EQ(o.get("empty", c), SdkError::Success);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(o.get("abc", c), SdkError::Success);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(o.get("empty", c, 'd'), SdkError::Success);
    EXPECT_EQ(c, '\0');
    c = 'q';
    EXPECT_EQ(o.get("missing", c, 'd'), SdkError::Success);
    EXPECT_EQ(c, 'd');
    EXPECT_EQ(o.get("number", c), SdkError::TypeMismatch);
    EXPECT_EQ(o.get("missing", c), SdkError::NotFound);
    EXPECT_EQ(o.load("missing", 'x'), 'x');
    EXPECT_EQ(o.load("empty", 'x'), '\0');
    EXPECT_EQ(o.load("zero", 'x'), '\0');
    EXPECT_EQ(o.load("number", 'x'), 'x');

    char16_t u = u'q';
    EXPECT_EQ(o.get("word", u), SdkError::Success);
    EXPECT_EQ(u, u'\u00e9');
    EXPECT_EQ(o.get("unit", u), SdkError::Success);
    EXPECT_EQ(u, u'\u20ac');
    u = u'q';
    EXPECT_EQ(o.get("empty", u), SdkError::Success);
    EXPECT_EQ(u, u'q');
    EXPECT_EQ(o.load("empty", u'x'), u'\0');
    EXPECT_EQ(o.load("word", u"none"), u"\u00e9t\u00e9");
    EXPECT_EQ(o.load("word", std::string()), "\xC3\xA9t\xC3\xA9");

    JsonArray a(JsonSave::instance);
    a.add("abc", 0);                  // an array reads up to the terminating zero
    a.add(std::string());
    a.add(u"xy", 0);
    a.add(u'\xD800');                 // a lone surrogate converts to nothing
    std::string s;
    EXPECT_EQ(a.get(0, s), SdkError::Success);
    EXPECT_EQ(s, "abc");
    c = 'q';
    EXPECT_EQ(a.get(1, c), SdkError::Success);
    EXPECT_EQ(c, '\0');
    u = u'q';
    EXPECT_EQ(a.get(1, u), SdkError::Success);
    EXPECT_EQ(u, u'\0');
    std::u16string w;
    EXPECT_EQ(a.get(2, w), SdkError::Success);
    EXPECT_EQ(w, u"xy");
    EXPECT_EQ(a.get(3, s), SdkError::Success);
    EXPECT_EQ(s, "");
    EXPECT_EQ(a.get(4, s), SdkError::OutOfRange);
}

TEST(JsonValues, RawBytesGoThroughBase64)
{
    const unsigned char bytes[] = {0, 1, 2, 250, 251, 252, 253};
    JsonObject o(JsonSave::instance);
    o.setRaw("raw", bytes, sizeof bytes);
    o.setRaw("none", bytes, 0);
    std::string stored;
    ASSERT_EQ(o.get("raw", stored), SdkError::Success);
    EXPECT_EQ(stored, "AAEC+vv8/Q==");

    struct Case { const char *name; const char *key; bool withBuffer; std::uint64_t length; SdkError code; std::uint64_t lengthAfter; };
    const Case cases[] = {
        {"probe", "raw", false, 0, SdkError::Success, 7},
        {"probe of nothing", "none", false, 5, SdkError::ParseFailed, 0},
        {"one short", "raw", true, 6, SdkError::OutOfMemory, 7},
        {"exact", "raw", true, 7, SdkError::Success, 7},
        {"missing", "missing", true, 7, SdkError::NotFound, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        std::uint64_t length = c.length;
        EXPECT_EQ(o.getRaw(c.key, c.withBuffer ? buffer : nullptr, length), c.code);
        EXPECT_EQ(length, c.lengthAfter);
        if (c.withBuffer && c.code == SdkError::Success) {
            EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 7), std::vector<unsigned char>(bytes, bytes + 7));
        }
    }
    JsonArray a(JsonSave::instance);
    a.addRaw(bytes, 3);
    a.add(4);
    unsigned char out[3] = {};
    std::uint64_t length = 3;
    EXPECT_EQ(a.getRaw(0, out, length), SdkError::Success);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(a.getRaw(1, out, length), SdkError::TypeMismatch);
    EXPECT_EQ(a.getRaw(2, out, length), SdkError::OutOfRange);
}

TEST(JsonValues, MovesInLeaveTheSourceAnEmptyContainer)
{
    JsonObject parent(JsonSave::instance);
    JsonObject child(JsonSave::instance);
    child.set("a", 1);
    child.set("b", 2);
    EXPECT_EQ(parent.setJsonObject("child", std::move(child)), SdkError::Success);
    // The source wrapper still owns an object, now without members.
    EXPECT_TRUE(child.isNull());   // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(child.set("c", 3), SdkError::Success);

    JsonObject view(JsonLoad::instance);
    ASSERT_EQ(parent.getJsonObject("child", view), SdkError::Success);
    EXPECT_EQ(view.keys(), (std::vector<std::string>{"a", "b"}));
    // A view writes into the parent's tree.
    view.set("z", 26);
    JsonObject again(JsonLoad::instance);
    ASSERT_EQ(parent.getJsonObject("child", again), SdkError::Success);
    EXPECT_EQ(again.load("z", 0), 26);

    JsonArray list(JsonSave::instance);
    list.add(1);
    JsonArray inner(JsonSave::instance);
    inner.add(2.5);
    list.addJsonArray(std::move(inner));
    EXPECT_EQ(inner.size(), 0u);   // NOLINT(bugprone-use-after-move)
    parent.setJsonArray("list", std::move(list));
    JsonArray listView(JsonLoad::instance);
    ASSERT_EQ(parent.getJsonArray("list", listView), SdkError::Success);
    EXPECT_EQ(listView.size(), 2u);
    JsonArray innerView(JsonLoad::instance);
    ASSERT_EQ(listView.getJsonArray(1, innerView), SdkError::Success);
    double d = 0;
    EXPECT_EQ(innerView.get(0, d), SdkError::Success);
    EXPECT_EQ(d, 2.5);
}

// Lookups into arrays: a bad position changes nothing, a wrong kind frees and empties.
TEST(JsonValues, ChildLookupsFreeThenViewOrEmpty)
{
    JsonArray a(JsonSave::instance);
    a.add(1);
    JsonObject element(JsonSave::instance);
    element.set("k", 1);
    a.addJsonObject(std::move(element));
    a.add("x", 1);

    JsonObject out(JsonSave::instance);
    out.set("mine", 1);
    EXPECT_EQ(a.getJsonObject(5, out), SdkError::OutOfRange);
    EXPECT_EQ(out.load("mine", 0), 1);
    // A number: the owned object is freed (LeakSanitizer would say otherwise) and out is empty.
    EXPECT_EQ(a.getJsonObject(0, out), SdkError::TypeMismatch);
    EXPECT_TRUE(out.isNull());
    EXPECT_EQ(out.set("k", 2), SdkError::NotOpen);
    EXPECT_EQ(a.getJsonObject(1, out), SdkError::Success);
    EXPECT_EQ(out.load("k", 0), 1);

    JsonObject root(JsonSave::instance);
    EXPECT_EQ(root.getJsonObject("missing", out), SdkError::NotFound);
    EXPECT_EQ(out.load("k", 0), 1);
}

TEST(JsonValues, SelfLookupsAreRefused)
{
    JsonObject root(JsonSave::instance);
    JsonObject child(JsonSave::instance);
    JsonObject grandChild(JsonSave::instance);
    grandChild.set("leaf", 1);
    child.setJsonObject("g", std::move(grandChild));
    root.setJsonObject("c", std::move(child));

    EXPECT_EQ(root.getJsonObject("c", root), SdkError::InvalidArgument);
    EXPECT_EQ(root.keys(), std::vector<std::string>{"c"});

    JsonObject view(JsonLoad::instance);
    ASSERT_EQ(root.getJsonObject("c", view), SdkError::Success);
    // root owns the tree that holds view's object: pointing root at a child of it would free
    // the tree under the lookup.
    EXPECT_EQ(view.getJsonObject("g", root), SdkError::InvalidArgument);
    EXPECT_EQ(root.keys(), std::vector<std::string>{"c"});
    JsonObject other(JsonSave::instance);
    EXPECT_EQ(view.getJsonObject("g", other), SdkError::Success);
    EXPECT_EQ(other.load("leaf", 0), 1);
}

TEST(JsonValues, SwapCloneAndKeyOrder)
{
    JsonObject owner(JsonSave::instance);
    owner.set("a", 1);
    owner.set("b", 2);
    owner.set("c", 3);
    owner.set("a", 10);   // replacing keeps the place
    EXPECT_EQ(owner.keys(), (std::vector<std::string>{"a", "b", "c"}));
    owner.erase("a");     // the last member moves into the hole
    EXPECT_EQ(owner.keys(), (std::vector<std::string>{"c", "b"}));
    owner.erase("missing");

    JsonObject sub(JsonSave::instance);
    sub.set("x", 1);
    owner.setJsonObject("sub", std::move(sub));
    JsonObject view(JsonLoad::instance);
    ASSERT_EQ(owner.getJsonObject("sub", view), SdkError::Success);

    JsonObject copy = view.clone();
    copy.set("x", 2);
    EXPECT_EQ(view.load("x", 0), 1);
    EXPECT_EQ(copy.load("x", 0), 2);

    // After the swap the former view owns the root and the former owner views the child;
    // each container is freed once when both go (ASan would report a double free).
    owner.swap(view);
    EXPECT_EQ(view.keys(), (std::vector<std::string>{"c", "b", "sub"}));
    EXPECT_EQ(owner.keys(), std::vector<std::string>{"x"});

    JsonArray array(JsonSave::instance);
    array.reserve(100);
    EXPECT_EQ(array.size(), 0u);
    array.add(1u);
    array.add(2ul);
    JsonArray moved(std::move(array));
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(array.size(), 0u);   // NOLINT(bugprone-use-after-move): the source is empty
    EXPECT_EQ(array.add(1), SdkError::NotOpen);
    moved.clear();
    EXPECT_EQ(moved.size(), 0u);
}

// A wrapper made for loading reads as an empty container and refuses writes.
TEST(JsonValues, TheEmptyStateReadsEmptyAndRefusesWrites)
{
    JsonObject o(JsonLoad::instance);
    int v = 7;
    EXPECT_TRUE(o.isNull());
    EXPECT_TRUE(o.keys().empty());
    EXPECT_EQ(o.get("k", v), SdkError::NotFound);
    EXPECT_EQ(o.get("k", v, 3), SdkError::Success);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(o.set("k", 1), SdkError::NotOpen);
    EXPECT_EQ(o.setNull("k"), SdkError::NotOpen);
    EXPECT_FALSE(o.exist("k"));
    EXPECT_TRUE(o.clone().isNull());

    JsonArray a(JsonLoad::instance);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.get(0, v), SdkError::OutOfRange);
    EXPECT_EQ(a.add(1), SdkError::NotOpen);
    EXPECT_EQ(a.clone().add(1), SdkError::Success);
}
