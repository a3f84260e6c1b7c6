// Reading whole objects from the fixtures of tests/data/sdk/legacy/: every field width in the
// three header versions, nested objects, skipped values, the failure texts, and streams cut
// short at every byte.
#include "LegacyRecords.h"

#include "param/legacy/SriProxy.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace legacytest;

namespace {

constexpr long kRssLimitKb = 10 * 1024;

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::u16string units(const char16_t *p, std::size_t n)
{
    return std::u16string(p, n);
}

} // namespace

TEST(SriBase, ReadsEveryWidthInEachVersion)
{
    for (const char *name : {"v1_every_width.bin", "v2_every_width.bin", "v81_every_width.bin"}) {
        SCOPED_TRACE(name);
        const std::vector<char> bytes = exact(fixture(name));
        ASSERT_FALSE(bytes.empty());
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        EveryWidth r;
        r.Read(&file);
        EXPECT_EQ(file.getState(), 0);
        EXPECT_EQ(file.GetError(), "");
        EXPECT_EQ(file.GetPos(), bytes.size() - SriFile::kHeaderSize);
        EXPECT_TRUE(r.b);
        EXPECT_EQ(r.c, -5);
        EXPECT_EQ(r.uc, 250);
        EXPECT_EQ(r.s, -12345);
        EXPECT_EQ(r.us, 54321);
        EXPECT_EQ(r.i, -123456789);
        EXPECT_EQ(r.ui, 3000000000u);
        EXPECT_EQ(r.f, 1.5f);
        EXPECT_EQ(r.ll, -(1LL << 40));
        EXPECT_EQ(r.ull, (1ULL << 63) + 7);
        EXPECT_EQ(r.d, 2.25);
        EXPECT_EQ(std::vector<unsigned char>(r.raw, r.raw + 5), (std::vector<unsigned char>{1, 2, 3, 4, 5}));
        EXPECT_EQ(units(r.w, 8), u"Kerf\u00e9ra\u20ac");
    }
}

TEST(SriBase, ReadsNestedObjectsThroughProxyAndOwnedProperty)
{
    for (const char *name : {"v1_nested.bin", "v2_nested.bin"}) {
        SCOPED_TRACE(name);
        const std::vector<char> bytes = exact(fixture(name));
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        Nested r;
        r.Read(&file);
        EXPECT_EQ(file.getState(), 0);
        EXPECT_EQ(file.GetError(), "");
        EXPECT_EQ(r.i, 1);
        EXPECT_EQ(r.d, -0.5);
        EXPECT_EQ(r.inner.n, 11);
        EXPECT_EQ(units(r.inner.w, 2), u"in");
        ASSERT_NE(r.owned, nullptr);
        EXPECT_EQ(r.owned->n, 22);
        EXPECT_EQ(units(r.owned->w, 2), u"ow");
    }
}

// Undeclared values are skipped: a nested one with separators inside, one as the last entry,
// and one whose bytes spell the separator, which ends the skip there (the format has no
// escaping), so its remaining bytes are taken for a name block far too long for the data.
TEST(SriBase, SkipsUndeclaredValues)
{
    struct Case
    {
        const char *fixture;
        int state;
        const char *error;
        int i;
    };
    const Case cases[] = {
        {"v1_undeclared.bin", 0, "", 42},
        {"v2_undeclared.bin", 0, "", 42},
        {"v1_marker_in_value.bin", 2, "strIndex: ::", 0},
        {"v2_marker_in_value.bin", 2, "strIndex: ::", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<char> bytes = exact(fixture(c.fixture));
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        OnlyI r;
        r.Read(&file);
        EXPECT_EQ(file.getState(), c.state);
        EXPECT_EQ(file.GetError(), c.error);
        EXPECT_EQ(r.i, c.i);
    }
}

// The failure paths, each with the cursor's state, its error text and the declared field;
// GetPos answers the largest size_t after each failure.
TEST(SriBase, ReportsEachFailureWithItsTexts)
{
    const std::string v1 = header(1), v2 = header(2);
    const std::string intField = nameBlock("i") + le32(7);
    struct Case
    {
        const char *name;
        std::string bytes;
        std::function<std::unique_ptr<SriBase>(int *)> reader;
        int state;
        const char *error;
        int i;   // the declared field afterwards (-1 when it stays untouched)
    };
    auto onlyI = [](int *out) {
        struct R : SriBase
        {
            int *out;
            explicit R(int *o) : out(o) {}
            void AddProps() override { AddProp("i", out); }
        };
        return std::unique_ptr<SriBase>(new R(out));
    };
    // A nested object without its separator: the inner text comes first.
    auto nestedI = [](int *out) {
        struct In : SriBase
        {
            int *out;
            explicit In(int *o) : out(o) {}
            void AddProps() override { AddProp("i", out); }
        };
        struct R : SriBase
        {
            In in;
            explicit R(int *o) : in(o) {}
            void AddProps() override { AddProp("inner", &in); }
        };
        return std::unique_ptr<SriBase>(new R(out));
    };
    const Case cases[] = {
        {"one field, version 1", v1 + "{" + intField + "}", onlyI, 0, "", 7},
        {"one-byte start marker under version 2", v2 + "{" + intField + "}!~p", onlyI, 2, "ReadStart err::", -1},
        {"negative name length", v1 + "{" + le32(-1) + "}", onlyI, 2, "strIndex: ::", -1},
        {"name length past the data", v2 + "{:*j" + le32(1000) + "ab}!~p", onlyI, 2, "strIndex: ::", -1},
        {"field cut off by the end", v1 + "{" + nameBlock("i") + "\x07\x00", onlyI, 2, "Value: i::", -1},
        {"end marker cut off by the end", v2 + "{:*j" + intField + "}!", onlyI, 2, "ReadSplit error::", 7},
        {"no separator after a field", v1 + "{" + intField + "x", onlyI, 4, "ReadSplit error::", 7},
        {"nested object without its separator", v1 + "{" + nameBlock("inner") + "{" + intField + "x}", nestedI, 4,
         "ReadSplit error::Value: inner::", 7},
        {"unknown value runs to the end", v1 + "{" + nameBlock("zz") + "\x01\x02\x03", onlyI, 5,
         "MoveToDataEnd: zz::", -1},
        {"unknown value in a nested object runs to the end",
         v1 + "{" + nameBlock("inner") + "{" + nameBlock("zz") + "\x01\x02", nestedI, 5,
         "MoveToDataEnd: zz::Value: inner::", -1},
        {"bad magic", std::string(SriFile::kHeaderSize, '\0') + "{" + intField + "}", onlyI, 2, "ReadStart err::", -1},
        // Counted by their own lengths, the one-byte markers of the nested value leave the
        // skip its last three bytes and the end marker.
        {"version 1 undeclared nested value 3 bytes before the end", fixture("v1_short_tail.bin"), onlyI, 0, "", 9},
        {"name length 0x7FFFFFFF in 300 bytes", fixture("v2_huge_name_length.bin"), onlyI, 2, "strIndex: ::", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char> bytes = exact(c.bytes);
        const long rssBefore = peakRssKb();
        const std::size_t heapBefore = liveHeapBytes();
        SriFile file;
        file.readFromStream(bytes.data(), bytes.size());
        int field = -1;
        std::unique_ptr<SriBase> reader = c.reader(&field);
        reader->Read(&file);
        EXPECT_EQ(file.getState(), c.state);
        EXPECT_EQ(file.GetError(), c.error);
        EXPECT_EQ(field, c.i);
        if (c.state != 0) {
            EXPECT_EQ(file.GetPos(), SIZE_MAX);
        }
        // A refused block length makes no buffer for it.
        EXPECT_EQ(file.bufferSize(), 1024u);
        EXPECT_LT(peakRssKb() - rssBefore, kRssLimitKb);
        EXPECT_LT(liveHeapBytes() - heapBefore, std::size_t(kRssLimitKb) * 1024);
    }
}

// Every fixture cut after each of its bytes: no read passes the cut (the bytes sit in a heap
// block of exactly that size, under ASan) and a cut object never reads as good.
TEST(SriBase, StreamCutAtEveryByteNeverReadsPastTheEnd)
{
    struct Case
    {
        const char *fixture;
        std::function<std::unique_ptr<SriBase>()> reader;
    };
    const auto every = [] { return std::unique_ptr<SriBase>(new EveryWidth); };
    const auto nested = [] { return std::unique_ptr<SriBase>(new Nested); };
    const auto onlyI = [] { return std::unique_ptr<SriBase>(new OnlyI); };
    const Case cases[] = {
        {"v1_every_width.bin", every}, {"v2_every_width.bin", every}, {"v81_every_width.bin", every},
        {"v1_nested.bin", nested},     {"v2_nested.bin", nested},     {"v1_undeclared.bin", onlyI},
        {"v2_undeclared.bin", onlyI},  {"v1_short_tail.bin", onlyI},  {"v2_wide_string.bin", onlyI},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string whole = fixture(c.fixture);
        ASSERT_GT(whole.size(), SriFile::kHeaderSize);
        for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            const std::vector<char> bytes = exact(whole.substr(0, cut));
            SriFile file;
            file.readFromStream(bytes.data(), bytes.size());
            c.reader()->Read(&file);
            EXPECT_EQ(file.IsOk(), cut == whole.size());
        }
    }
}

TEST(SriBase, DeclaringANameTwiceThrowsAndKeepsTheFirst)
{
    struct Twice : SriBase
    {
        int first = 0, second = 0;
        char16_t text[2] = {};
        Inner *refused = new Inner;
        std::vector<std::string> errors;
        void AddProps() override
        {
            AddProp("i", &first);
            const std::function<void()> again[] = {
                [&] { AddProp("i", &second); },
                [&] { AddProp("i", &second, sizeof second); },
                [&] { AddWchar("i", text, 2); },
                [&] { AddProp("i", static_cast<SriBase *>(refused)); },
                [&] { AddPropEx("i", refused); },
            };
            for (const auto &declare : again) {
                try {
                    declare();
                    errors.push_back("no exception");
                } catch (const std::logic_error &e) {
                    errors.push_back(e.what());
                }
            }
        }
        ~Twice() override { delete refused; }   // refused by AddPropEx: still ours
    };
    const std::vector<char> bytes = exact(header(1) + "{" + nameBlock("i") + le32(7) + "}");
    SriFile file;
    ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
    Twice r;
    r.Read(&file);
    EXPECT_EQ(r.errors, std::vector<std::string>(5, "name already exists"));
    EXPECT_EQ(file.getState(), 0);
    EXPECT_EQ(r.first, 7);
    EXPECT_EQ(r.second, 0);
}

TEST(SriBase, CopiesDeclareNothingAndCopiedProxiesDoNotOwn)
{
    Nested original;
    original.AddProps();
    EXPECT_FALSE(original.IsPropMapEmpty());
    const Nested copy(original);
    EXPECT_TRUE(copy.IsPropMapEmpty());

    // The copies go first; the target must outlive them (ASan reports a use after free).
    auto *target = new Inner;
    SriProxy owner(target, true);
    {
        SriProxy copied(owner);
        SriProxy assigned(nullptr, false);
        assigned = owner;
    }
    const std::vector<char> bytes = exact(header(2) + "{:*j" + nameBlock("n") + le32(5) + "}!~p");
    SriFile file;
    ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
    owner.Read(&file);
    EXPECT_EQ(file.getState(), 0);
    EXPECT_EQ(target->n, 5);

    original.SetEmpty();
    EXPECT_TRUE(original.IsPropMapEmpty());
}

TEST(SriBase, DestroysOwnedPropertiesButNotProxyTargets)
{
    struct Counted : SriBase
    {
        int *gone;
        explicit Counted(int *g) : gone(g) {}
        ~Counted() override { ++*gone; }
    };
    int gone = 0;
    Counted kept(&gone);
    {
        SriBase holder;
        holder.AddPropEx("owned", new Counted(&gone));
        holder.AddProp("shared", &kept);
        holder.SetEmpty();
        EXPECT_TRUE(holder.IsPropMapEmpty());
        EXPECT_EQ(gone, 1);   // the owned one only
        holder.AddPropEx("owned", new Counted(&gone));   // the name is free again
        holder.AddProp("shared", &kept);
    }
    EXPECT_EQ(gone, 2);   // the destructor empties the map the same way
}
