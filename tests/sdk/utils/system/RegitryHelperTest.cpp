// The registry helper against fixture stores in a temporary folder: opening, the two walks,
// the value records' lengths and types, and the failures with their log lines.
#include "utils/system/regitryHelper.h"

#include "support/CapturingLogService.h"
#include "support/TempFolder.h"
#include "utils/platform/RegistryStoreFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char *kStore = R"({
  "keys": {
    "Software": {"keys": {"Kerfora": {
      "keys": {"Alpha": {}, "Beta": {}, "Gamma": {}},
      "values": {
        "Text": {"type": 1, "data": "abc"},
        "Big": {"type": 11, "data": 4294967297},
        "Word": {"type": 4, "data": 7},
        "Empty": {"type": 3},
        "Odd": {"type": 20, "data": [1, 2, 3, 4]},
        "PATH": {"type": 2, "data": "/usr/bin"}
      }
    }}}
  }
})";

std::u16string units(const char16_t *text, std::size_t n)
{
    return std::u16string(text, n);
}

class RegistryStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        utils::platform::setRegistryStoreFolder(folder.path());
        write("HKEY_CURRENT_USER.json", kStore);
    }
    void TearDown() override { utils::platform::setRegistryStoreFolder(""); }

    void write(const std::string &name, const std::string &text) { std::ofstream(folder.file(name)) << text; }

    SdkError openKerfora(RegitryHelper &helper, RegitryAccessType access = RegitryAccessType::KEY_READ)
    {
        return helper.open(RegitryRoot::HKEY_CURRENT_USER, std::u16string(u"Software\\Kerfora"), access);
    }

    sdktest::TempFolder folder;
};

TEST_F(RegistryStoreFixture, SubKeysAreWalkedInStoredOrderAndAStopAborts)
{
    RegitryHelper helper;
    EXPECT_FALSE(helper.isOpen());
    ASSERT_EQ(openKerfora(helper), SdkError::Success);
    ASSERT_TRUE(helper.isOpen());

    std::vector<std::u16string> names;
    EXPECT_EQ(helper.enumItem([&](const RegitryItem &item) {
        EXPECT_EQ(item.length, 255u);
        EXPECT_EQ(item.number, 0u);
        EXPECT_EQ(item.kind, 1u);
        names.emplace_back(item.name);
        return true;
    }),
              SdkError::Success);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Beta", u"Gamma"}));

    int calls = 0;
    EXPECT_EQ(helper.enumItem([&](const RegitryItem &) { return ++calls < 2; }), SdkError::Aborted);
    EXPECT_EQ(calls, 2);
}

TEST_F(RegistryStoreFixture, CopiesShareTheKeyAndClosingOneLeavesTheOther)
{
    RegitryHelper helper;
    ASSERT_EQ(helper.open(RegitryRoot::HKEY_CURRENT_USER, std::string("Software"), RegitryAccessType::KEY_READ),
              SdkError::Success);
    ASSERT_EQ(openKerfora(helper), SdkError::Success) << "a second open replaces the key";
    RegitryHelper copy(helper);
    helper.close();
    EXPECT_FALSE(helper.isOpen());
    int calls = 0;
    EXPECT_EQ(copy.enumItem([&](const RegitryItem &) { return ++calls, true; }), SdkError::Success);
    EXPECT_EQ(calls, 3);

    RegitryHelper assigned;
    assigned = copy;
    copy.close();
    EXPECT_TRUE(assigned.isOpen());
}

TEST_F(RegistryStoreFixture, FailedOpensLogTheSystemErrorAndKeepTheOldKey)
{
    write("HKEY_LOCAL_MACHINE.json", "{}");
    ::chmod(folder.file("HKEY_LOCAL_MACHINE.json").c_str(), 0444);
    write("Broken.json", "");

    const struct
    {
        RegitryRoot root;
        const char *path;
        RegitryAccessType access;
        const char *logged;
    } cases[] = {
        {RegitryRoot::HKEY_CURRENT_USER, "Software\\Missing", RegitryAccessType::KEY_READ,
         "Open registry failed: 2, The system cannot find the file specified."},
        {RegitryRoot::HKEY_LOCAL_MACHINE, "", RegitryAccessType::KEY_WRITE, "Open registry failed: 5, Access is denied."},
        {RegitryRoot::HKEY_LOCAL_MACHINE, "", RegitryAccessType::KEY_ALL_ACCESS,
         "Open registry failed: 5, Access is denied."},
    };
    for (const auto &row : cases) {
        RegitryHelper helper;
        ASSERT_EQ(openKerfora(helper), SdkError::Success);
        sdktest::LogCaptureScope capture;
        EXPECT_EQ(helper.open(row.root, std::string(row.path), row.access), SdkError::OpenFailed) << row.logged;
        ASSERT_EQ(capture.service->lines.size(), 1u);
        EXPECT_EQ(capture.service->lines[0].level, LogLevel::Error);
        EXPECT_EQ(capture.service->lines[0].module, "Utils");
        EXPECT_NE(capture.service->lines[0].text.find(row.logged), std::string::npos) << capture.service->lines[0].text;
        EXPECT_TRUE(helper.isOpen()) << "the key held before stays open";
    }
    RegitryHelper reader;
    EXPECT_EQ(reader.open(RegitryRoot::HKEY_LOCAL_MACHINE, std::string(""), RegitryAccessType::KEY_READ),
              SdkError::Success)
        << "reading a read-only store is allowed";
}

TEST_F(RegistryStoreFixture, ValueRecordsCarryTypeCodesAndLengths)
{
    RegitryHelper helper;
    ASSERT_EQ(openKerfora(helper), SdkError::Success);
    std::list<RegitryValue> values(2, RegitryValue(42));
    ASSERT_EQ(helper.listValue(values), SdkError::Success);
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(values.front().number, 42u) << "listValue appends behind what the list held";
    EXPECT_EQ(std::next(values.begin())->number, 42u);

    const struct
    {
        const char16_t *name;
        std::uint8_t type;
        std::uint64_t dataLength;
    } expected[] = {
        {u"Text", 1, 3}, {u"Big", 8, 3}, {u"Word", 4, 1}, {u"Empty", 3, 0}, {u"Odd", 9, 1}, {u"PATH", 2, 8},
    };
    auto it = std::next(values.begin(), 2);
    for (const auto &row : expected) {
        const std::u16string name(row.name);
        EXPECT_EQ(units(it->name, it->nameLength), name);
        EXPECT_EQ(it->type, row.type) << it->nameLength;
        EXPECT_EQ(it->dataLength, row.dataLength) << it->nameLength;
        EXPECT_EQ(it->number, 0u);
        ++it;
    }
    const auto &text = *std::next(values.begin(), 2);
    EXPECT_EQ(units(text.data, 4), std::u16string(u"abc\0", 4));
    const auto &big = *std::next(values.begin(), 3);
    unsigned char bytes[8];
    std::memcpy(bytes, big.data, 8);
    EXPECT_EQ(bytes[0], 1u);
    EXPECT_EQ(bytes[4], 1u);
}

TEST_F(RegistryStoreFixture, FindValueMatchesNamesExactly)
{
    RegitryHelper helper;
    RegitryValue found;
    EXPECT_FALSE(helper.findValue(u"PATH", found)) << "no key open";
    EXPECT_EQ(helper.enumValue([](const RegitryValue &) { return true; }), SdkError::NotOpen);
    EXPECT_EQ(helper.enumItem([](const RegitryItem &) { return true; }), SdkError::NotOpen);

    ASSERT_EQ(openKerfora(helper), SdkError::Success);
    EXPECT_FALSE(helper.findValue(u"Path", found));
    EXPECT_FALSE(helper.findValue(u"PAT", found));
    ASSERT_TRUE(helper.findValue(u"PATH", found));
    EXPECT_EQ(std::u16string(found.data), u"/usr/bin");
    EXPECT_EQ(found.type, 2u);
}

TEST_F(RegistryStoreFixture, OverlongNamesAndDataAreCutToTheBuffer)
{
    const std::string longName(300, 'n');
    const std::string longText(400, 't');
    std::string blob = "7";
    for (int i = 1; i < 600; ++i)
        blob += ",7";
    write("HKEY_CURRENT_USER.json", R"({"keys": {")" + longName + R"(": {}}, "values": {")" + longName +
                                        R"(": {"type": 1, "data": ")" + longText +
                                        R"("}, "Blob": {"type": 3, "data": [)" + blob + "]}}}");
    RegitryHelper helper;
    ASSERT_EQ(helper.open(RegitryRoot::HKEY_CURRENT_USER, std::string(""), RegitryAccessType::KEY_READ),
              SdkError::Success);
    EXPECT_EQ(helper.enumItem([](const RegitryItem &item) {
        EXPECT_EQ(std::u16string(item.name).size(), 254u);
        return true;
    }),
              SdkError::Success);
    std::list<RegitryValue> values;
    ASSERT_EQ(helper.listValue(values), SdkError::Success);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.front().nameLength, 254u);
    EXPECT_EQ(values.front().name[254], u'\0');
    EXPECT_EQ(values.front().dataLength, 254u);
    EXPECT_EQ(std::u16string(values.front().data, 255), std::u16string(254, u't') + u'\0');
    EXPECT_EQ(values.back().dataLength, 254u) << "never beyond the 255-unit buffer";
}

TEST(RegistryStoreDefaults, MissingStoreIsAMissingKey)
{
    sdktest::TempFolder empty;
    utils::platform::setRegistryStoreFolder(empty.path());
    sdktest::LogCaptureScope capture;
    RegitryHelper helper;
    EXPECT_EQ(helper.open(RegitryRoot::HKEY_CURRENT_USER, std::string("Software"), RegitryAccessType::KEY_READ),
              SdkError::OpenFailed);
    EXPECT_FALSE(helper.isOpen());
    utils::platform::setRegistryStoreFolder("");
}

} // namespace
