#include "utils/filesystem/path.h"
#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

using utils::JsonArray;
using utils::JsonLoad;
using utils::JsonObject;
using utils::JsonSave;

namespace {

JsonObject document(const std::string &version, std::size_t rows, std::size_t rowLength)
{
    JsonObject o(JsonSave::instance);
    o.set("version", version);
    JsonArray list(JsonSave::instance);
    list.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i)
        list.add(version + std::string(rowLength, static_cast<char>('a' + i % 26)));
    o.setJsonArray("rows", std::move(list));
    o.set("count", static_cast<unsigned long long>(rows));
    return o;
}

bool exists(const std::string &name)
{
    return std::filesystem::exists(name);
}

} // namespace

TEST(SdkJsonFile, WritesAndReadsBackTheSameMembers)
{
    sdktest::TempFolder folder;
    const std::string name = folder.file("doc.json");
    JsonObject o(JsonSave::instance);
    o.set("z", 1);
    o.set("a", 2.25);
    o.set("m", std::string("\xC3\xA9t\xC3\xA9"));
    JsonObject child(JsonSave::instance);
    child.set("deep", true);
    o.setJsonObject("child", std::move(child));
    ASSERT_EQ(o.writeToFile(utils::path(name)), SdkError::Success);
    EXPECT_EQ(sdktest::TempFolder::read(name), o.stringfy());
    EXPECT_FALSE(exists(name + ".new"));

    JsonObject back(JsonLoad::instance);
    ASSERT_EQ(back.readFromFile(utils::path(name)), SdkError::Success);
    EXPECT_EQ(back.keys(), o.keys());
    EXPECT_EQ(back.stringfy(), o.stringfy());

    // Over a longer file the new one is exactly as long as its text.
    folder.write("doc.json", std::string(100000, ' ') + "{}");
    ASSERT_EQ(o.writeToFile(utils::path(name)), SdkError::Success);
    EXPECT_EQ(sdktest::TempFolder::read(name), o.stringfy());
}

TEST(SdkJsonFile, MissingEmptyAndBareFiles)
{
    sdktest::TempFolder folder;
    JsonObject o(JsonSave::instance);
    o.set("kept", 1);
    EXPECT_EQ(o.readFromFile(utils::path(folder.file("missing.json"))), SdkError::NotOpen);
    EXPECT_EQ(o.readFromFile(utils::path(folder.write("empty.json", ""))), SdkError::NotOpen);
    EXPECT_EQ(o.load("kept", 0), 1);
    EXPECT_EQ(o.readFromFile(utils::path(folder.write("bare.json", "{}"))), SdkError::Success);
    EXPECT_TRUE(o.isNull());
    EXPECT_EQ(o.writeToFile(utils::path(folder.file("no/such/folder.json"))), SdkError::NotOpen);
}

// A tree that would save as text the parser refuses is not saved at all.
TEST(SdkJsonFile, RefusesToSaveNonFiniteNumbers)
{
    sdktest::TempFolder folder;
    const std::string name = folder.file("doc.json");
    const std::string old = "{\"old\":1}";
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        SCOPED_TRACE(v);
        folder.write("doc.json", old);
        JsonObject o(JsonSave::instance);
        JsonArray deep(JsonSave::instance);
        deep.add(1);
        deep.add(v);
        JsonObject holder(JsonSave::instance);
        holder.setJsonArray("list", std::move(deep));
        o.setJsonObject("holder", std::move(holder));
        EXPECT_TRUE(o.hasNonFinite());
        EXPECT_EQ(o.writeToFile(utils::path(name)), SdkError::InvalidValue);
        EXPECT_EQ(sdktest::TempFolder::read(name), old);
        EXPECT_FALSE(exists(name + ".new"));
        // The text form still writes the value as the JSON library does.
        const std::string text = o.stringfy();
        EXPECT_TRUE(text.find("Infinity") != std::string::npos || text.find("NaN") != std::string::npos) << text;
    }
}

// A process killed at any moment of a save leaves the old or the new document, whole.
TEST(SdkJsonFile, AKilledSaveLeavesAWholeDocument)
{
    sdktest::TempFolder folder;
    const std::string name = folder.file("big.json");
    constexpr std::size_t kRows = 500000;
    constexpr std::size_t kRowLength = 97;   // about 50 MB of text
    const JsonObject first = document("A", kRows, kRowLength);
    const JsonObject second = document("B", kRows, kRowLength);
    const auto saveStart = std::chrono::steady_clock::now();
    ASSERT_EQ(first.writeToFile(utils::path(name)), SdkError::Success);
    // One save's length on this machine: the kills fall anywhere in the child's first two saves,
    // which covers every moment of a save (and both the first save over the old document and a
    // later one over the child's own).
    const auto saveMs = std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - saveStart).count());
    ASSERT_GT(std::filesystem::file_size(name), 50u * 1000 * 1000);

    std::mt19937 rng(2501);
    constexpr int kKills = 20;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(started[0]);
            const char go = 'g';
            (void)!::write(started[1], &go, 1);
            for (int i = 0;; ++i)
                (i % 2 == 0 ? second : first).writeToFile(utils::path(name));
        }
        ::close(started[1]);
        char go = 0;
        // The clock starts when the child begins saving, not when the fork returns.
        const bool saving = ::read(started[0], &go, 1) == 1;
        ::close(started[0]);
        // The moment of the kill is what is random here; nothing waits on the child.
        if (saving)
            std::this_thread::sleep_for(std::chrono::milliseconds(rng() % (2 * saveMs)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(saving) << "the child never started saving";

        JsonObject back(JsonLoad::instance);
        ASSERT_EQ(back.readFromFile(utils::path(name)), SdkError::Success);
        const std::string version = back.load("version", "");
        EXPECT_TRUE(version == "A" || version == "B") << version;
        EXPECT_EQ(back.load("count", 0ull), kRows);
        JsonArray rows(JsonLoad::instance);
        ASSERT_EQ(back.getJsonArray("rows", rows), SdkError::Success);
        ASSERT_EQ(rows.size(), kRows);
        std::string last;
        ASSERT_EQ(rows.get(kRows - 1, last), SdkError::Success);
        EXPECT_EQ(last, version + std::string(kRowLength, static_cast<char>('a' + (kRows - 1) % 26)));
    }
}

// A save into a full file system fails and leaves the old document byte for byte, without a
// ".new" file. The file system is a 1 MiB tmpfs in a mount namespace of a child process.
TEST(SdkJsonFile, AFullDiskLeavesTheOldDocument)
{
    sdktest::TempFolder folder;
    const std::string mountPoint = folder.path();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(77);
        const std::string name = mountPoint + "/doc.json";
        const JsonObject old = document("A", 100, 50);
        if (old.writeToFile(utils::path(name)) != SdkError::Success)
            ::_exit(2);
        const std::string before = sdktest::TempFolder::read(name);
        {
            // Fill what is left of the file system.
            std::ofstream filler(mountPoint + "/filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
                filler.flush();
        }
        const JsonObject bigger = document("B", 1000, 500);
        if (bigger.writeToFile(utils::path(name)) != SdkError::NotOpen)
            ::_exit(3);
        if (sdktest::TempFolder::read(name) != before)
            ::_exit(4);
        if (std::filesystem::exists(name + ".new"))
            ::_exit(5);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no right to make a mount namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2 first write failed, 3 wrong code, 4 old file changed, 5 .new left";
}
