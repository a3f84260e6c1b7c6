/*
 * Covers the start and stop of the two shared managers, the file that keeps default values, and
 * the reading of color tables. param::load creates both managers, instance() hands them out until
 * param::unload drops them, and a stored default is written to the file at once. The managers are
 * shared by the whole process, so a test that loads them must unload them before it ends. The
 * ColorMgr tests at the end build their own objects and need no start. Log lines are captured and
 * compared as text, which also pins their order.
 */
#include "param/ColorMgr.h"
#include "param/DefaultParamMgr.h"
#include "param/Param.h"
#include "param/SeriArray.h"

#include "support/CapturingLogService.h"
#include "support/CountingErrorHandler.h"
#include "support/TempFolder.h"

#include "utils/algorithm/base64.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string contents(const std::string &file)
{
    // Binary mode keeps the leading zero bytes and line ends as they are. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> shown(const sdktest::CapturingLogService &log)
{
    // Indexed by the numeric value of the level, so the order here must match the enum. A line
    // comes out as "E Param some text".
    static const char *const kLevels[] = {"D", "I", "W", "E"};
    std::vector<std::string> lines;
    for (const sdktest::CapturedLine &line : log.lines)
        lines.push_back(std::string(kLevels[static_cast<int>(line.level)]) + " " + line.module + " " + line.text);
    return lines;
}

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

param::InitParam at(const std::string &file)
{
    param::InitParam init;
    init.paramPath = utils::path(file);
    return init;
}

TEST(ParamStartup, AMissingFileIsLoggedAndTheFirstPathIsKept)
{
    sdktest::TempFolder folder;
    const std::string first = folder.file("defaults.json");
    const std::string second = folder.file("other.json");
    sdktest::LogCaptureScope capture;

    // A missing file is no failure: the error is logged and both managers still start, the
    // defaults first and the colors second.
    ASSERT_EQ(param::load(at(first)), SdkError::Success);
    EXPECT_EQ(shown(*capture.service),
              (std::vector<std::string>{"E Param load default param from " + first + " failed, 0x00230004",
                                        "D Param defaultParamMgr loaded.", "D Param colorMgr loaded."}));
    // Held on to for two reasons: to compare identities after the second load, and to use the
    // manager after unload.
    const std::shared_ptr<DefaultParamMgr> manager = DefaultParamMgr::instance();
    const std::shared_ptr<ColorMgr> colors = ColorMgr::instance();
    ASSERT_TRUE(manager && colors);

    capture.service->lines.clear();
    // Loading again while loaded keeps both objects. No error is logged although the second file
    // is missing too, so that path is not even read.
    ASSERT_EQ(param::load(at(second)), SdkError::Success);
    EXPECT_EQ(shown(*capture.service),
              (std::vector<std::string>{"D Param defaultParamMgr loaded.", "D Param colorMgr loaded."}));
    EXPECT_EQ(DefaultParamMgr::instance(), manager);
    EXPECT_EQ(ColorMgr::instance(), colors);

    ASSERT_EQ(manager->setDefaultValue("struct RectArrayParam", parsed(R"({"rowCount":5})")), SdkError::Success);
    EXPECT_FALSE(fs::exists(second));
    const std::string file = contents(first);
    // Checked first because substr(8) throws on a shorter string. The Base64 text starts after the
    // eight leading bytes.
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(file.substr(0, 8), std::string(8, '\0'));
    const std::string text = utils::algorithm::base64::decode(file.substr(8));
    EXPECT_NE(text.find(R"("struct RectArrayParam":{"rowCount":5})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("__SERIALIZE__INFORMATION__":{"ver":"2.0.4758","os":"Windows","arch":64,"extension":".json"})"),
              std::string::npos)
        << text;

    SeriObject view(utils::JsonLoad::instance);
    EXPECT_EQ(manager->getDefaultValue("struct RectArrayParam", view), SdkError::Success);
    // The fallback 0 differs from the stored 5, so a 5 can only come from the default.
    EXPECT_EQ(view.load("rowCount", 0), 5);
    EXPECT_EQ(view.info(), manager->info());
    EXPECT_EQ(manager->getDefaultValue("struct AnchorPoint", view), SdkError::NotFound);
    // A plain number is not an object and cannot be handed out as a default, hence TypeMismatch
    // and not NotFound.
    ASSERT_EQ(manager->set("plain", 3), SdkError::Success);
    EXPECT_EQ(manager->getDefaultValue("plain", view), SdkError::TypeMismatch);

    // The next start reads the file back.
    capture.service->lines.clear();
    // Unloading runs in the reverse order of loading.
    param::unload();
    EXPECT_EQ(shown(*capture.service),
              (std::vector<std::string>{"D Param colorMgr unloaded.", "D Param defaultParamMgr unloaded."}));
    capture.service->lines.clear();
    EXPECT_EQ(DefaultParamMgr::instance(), nullptr);
    EXPECT_EQ(ColorMgr::instance(), nullptr);
    EXPECT_EQ(shown(*capture.service),
              (std::vector<std::string>{"E Param please call DefaultParamMgr::load() first",
                                        "E Param please call ColorMgr::load() first"}));
    // A pointer held across unload stays usable.
    EXPECT_EQ(manager->getDefaultValue("struct RectArrayParam", view), SdkError::Success);

    ASSERT_EQ(param::load(at(first)), SdkError::Success);
    ASSERT_EQ(DefaultParamMgr::instance()->getDefaultValue("struct RectArrayParam", view), SdkError::Success);
    EXPECT_EQ(view.load("rowCount", 0), 5);
    // Without this the managers would stay loaded, and the next test's load would keep this test's
    // path.
    param::unload();
}

// A default whose write fails stays in memory and the caller hears the write's code.
TEST(ParamStartup, SetDefaultValueReportsAFailedWrite)
{
    sdktest::TempFolder folder;
    struct Row
    {
        const char *name;
        std::string file;
        SdkError expected;
    };
    fs::create_directory(folder.file("locked"));
    // Replaces the permissions, so the owner can list and enter the folder but not write to it.
    fs::permissions(folder.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory(folder.file("taken.json"));
    // Tries a real write, because permissions do not bind every user. If the probe opens, the
    // first row cannot fail as expected and is skipped.
    const bool lockedHolds = !std::ofstream(folder.file("locked/probe")).is_open();
    // A file that cannot be created gives NotOpen; a path already taken by a folder gives Failed.
    const Row rows[] = {{"read-only folder", folder.file("locked/defaults.json"), SdkError::NotOpen},
                        {"missing folder", folder.file("none/defaults.json"), SdkError::NotOpen},
                        {"a folder at the path", folder.file("taken.json"), SdkError::Failed}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (std::string(row.name) == "read-only folder" && !lockedHolds)
            continue; // root writes into a read-only folder
        ASSERT_EQ(param::load(at(row.file)), SdkError::Success);
        const std::shared_ptr<DefaultParamMgr> manager = DefaultParamMgr::instance();
        EXPECT_EQ(manager->setDefaultValue("struct FillLayerParam", parsed(R"({"lineSpace":0.1})")), row.expected);
        SeriObject view(utils::JsonLoad::instance);
        // The failed write does not take the new value back out of memory.
        EXPECT_EQ(manager->getDefaultValue("struct FillLayerParam", view), SdkError::Success);
        EXPECT_EQ(fs::directory_iterator(folder.path()) == fs::directory_iterator(), false);
        // Needed per row: a load while loaded keeps the earlier path, and the next row would test
        // the wrong file.
        param::unload();
    }
    // A failed write must leave no .tmp file behind, in this folder or below it.
    for (const auto &entry : fs::recursive_directory_iterator(folder.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

std::string table(const ColorMgr &colors)
{
    SeriObject saved(utils::JsonSave::instance);
    EXPECT_EQ(colors.save(saved), SdkError::Success);
    return saved.stringfy();
}

TEST(ColorMgr, ReadsEachModelAndSavesRgba)
{
    // Ignore lets the rows without a color table pass. An unknown mode is not put to the handler
    // and returns ParseFailed all the same.
    sdktest::CountingErrorHandler handler(utils::ErrorResponseType::Ignore);
    struct Row
    {
        const char *json;
        SdkError expected;
        const char *saved; // the table saved again, one entry per row
    };
    // Tables are saved in mode 3 with four values, whatever mode was read: mode 5 [0,255,255,0]
    // comes back as [255,0,0,100]. Missing values become 0 and surplus ones are dropped, so [1,2]
    // gives [1,2,0,0]. An entry with 256 is left out whole.
    const Row rows[] = {
        // x reads as index 0; the string value of 7 is skipped.
        {R"({"mode":2,"color":{"5":[255,0,0],"x":[1,2,3],"7":"red"}})", SdkError::Success, nullptr},
        {R"({"color":{"-3":[10,20,30,40,99]}})", SdkError::Success, R"({"color":{"-3":[10,20,30,40]},"mode":3})"},
        {R"({"mode":3,"color":{"4":[1,2]}})", SdkError::Success, R"({"color":{"4":[1,2,0,0]},"mode":3})"},
        {R"({"mode":3,"color":{"4":[1,256,3,4]}})", SdkError::Success, R"({"color":{},"mode":3})"},
        {R"({"mode":5,"color":{"1":[0,255,255,0]}})", SdkError::Success, R"({"color":{"1":[255,0,0,100]},"mode":3})"},
        {R"({"mode":9,"color":{"1":[1,2,3,4]}})", SdkError::ParseFailed, R"({"color":{"9":[1,1,1,1]},"mode":3})"},
        {R"({"mode":3})", SdkError::Success, R"({"color":{"9":[1,1,1,1]},"mode":3})"},
    };
    sdktest::LogCaptureScope capture;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        ColorMgr colors;
        // An old entry that shows when load clears the table: it is gone once a table is read, but
        // stays when the mode is unknown or the table is missing.
        colors.at(9) = utils::Color::from_rgba(1, 1, 1, 1);
        capture.service->lines.clear();
        EXPECT_EQ(colors.load(parsed(row.json)), row.expected);
        if (row.saved != nullptr) {
            EXPECT_EQ(table(colors), row.saved);
            continue;
        }
        // The size is taken first, because at() on a non-const object adds an entry that is
        // missing.
        EXPECT_EQ(colors.size(), 2u);
        EXPECT_EQ(colors.at(5), utils::Color::from_rgb(255, 0, 0));
        EXPECT_EQ(colors.at(0), utils::Color::from_rgb(1, 2, 3));
    }
    // The lines are cleared per row, so this covers the last row: a missing table logs nothing.
    ASSERT_EQ(capture.service->lines.size(), 0u);
    ColorMgr colors;
    EXPECT_EQ(colors.load(parsed(R"({"mode":9,"color":{}})")), SdkError::ParseFailed);
    EXPECT_EQ(shown(*capture.service), std::vector<std::string>{"W Param error color mode: 9"});
    // The missing table went to the handler, which let it pass.
    EXPECT_EQ(handler.codes, std::vector<SdkError>{SdkError::NotFound});
}

TEST(ColorMgr, MissingEntriesAreTransparent)
{
    ColorMgr colors;
    // Through the const reference a lookup adds nothing and the size stays 0; the non-const at()
    // below inserts a transparent entry.
    const ColorMgr &readOnly = colors;
    EXPECT_EQ(readOnly.at(42), utils::Color::Transparent);
    EXPECT_EQ(readOnly[42], utils::Color::Transparent);
    EXPECT_EQ(colors.size(), 0u);
    EXPECT_EQ(colors.at(42), utils::Color::Transparent);
    EXPECT_EQ(colors.size(), 1u);
    // Only the low 32 bits count: 2^32 + 42 is entry 42, 0xFFFFFFFF is -1.
    colors[(std::size_t{1} << 32) + 42] = utils::Color::Red;
    colors[0xFFFFFFFFu] = utils::Color::Blue;
    EXPECT_EQ(readOnly[42], utils::Color::Red);
    EXPECT_EQ(table(colors).find(R"("-1":)") != std::string::npos, true);
    // Cloned before the reset, so the copy shows that it holds its own table.
    const std::shared_ptr<ColorMgr> copy = colors.clone();
    colors.reset();
    EXPECT_EQ(colors.size(), 0u);
    // Two entries, 42 and -1: the write through 2^32 + 42 hit the entry that at(42) had added.
    EXPECT_EQ(copy->size(), 2u);
}

} // namespace
