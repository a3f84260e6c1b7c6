#include "param/SeriDocument.h"

#include "support/TempFolder.h"

#include "utils/filesystem/path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string contents(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string word(std::uint64_t value)
{
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

SeriDocument filled(const std::string &extension = "")
{
    SeriDocument doc(utils::JsonSave::instance, extension);
    EXPECT_EQ(doc.set("speed", 1500), SdkError::Success);
    EXPECT_EQ(doc.set("label", std::string("fill")), SdkError::Success);
    return doc;
}

bool tmpLeft(const sdktest::TempFolder &folder)
{
    for (const auto &entry : fs::directory_iterator(folder.path()))
        if (entry.path().extension() == ".tmp")
            return true;
    return false;
}

std::vector<std::string> names(const sdktest::TempFolder &folder)
{
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(folder.path()))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(SeriOption, AssignmentCopiesTheWordAndMovingBitsKeepsTheHighBits)
{
    SeriOption option(0xABCDEF0012345678ull);
    EXPECT_EQ(option.bits.encoding, 0x8u);
    EXPECT_EQ(option.bits.aesVariant, 0x3u);
    EXPECT_EQ(option.bits.keySlot, 0x1u);

    SeriOption target(0xFFFFFFFFFFFFFF00ull);
    target.bits = option.bits;
    EXPECT_EQ(target.value, 0xABCDEF0012345678ull);

    SeriOption moved(0x1122334455667700ull);
    moved.bits = std::move(SeriOption(0xABCDEF0012345678ull).bits);
    EXPECT_EQ(moved.value, 0x1122334455667778ull);

    SeriOption whole;
    EXPECT_EQ(whole.value, 0u);
    whole = SeriOption(0x5500ull | 0x93u);
    EXPECT_EQ(whole.value, 0x5593u);
}

TEST(SeriDocument, KeysArePrintableTextsFilledWithZeros)
{
    for (unsigned slot = 0; slot < 4; ++slot) {
        const unsigned char *key = SeriDocument::key(slot);
        std::size_t text = 0;
        while (text < SeriDocument::kKeyLength && key[text] >= 0x21 && key[text] <= 0x7E)
            ++text;
        EXPECT_GE(text, 11u) << slot;
        EXPECT_LE(text, 14u) << slot;
        for (std::size_t i = text; i < SeriDocument::kKeyLength; ++i)
            EXPECT_EQ(key[i], 0) << slot;
    }
}

TEST(SeriDocument, WritesReadsBackAndKeepsTheFileClean)
{
    sdktest::TempFolder folder;
    // Bits 8-63 are stored as given.
    const std::string file = folder.file("a.JSON");
    SeriOption option = SeriOption::make(SeriOption::Aes, 2, SeriOption::Aes192Ecb);
    option.value |= 0xDEADBEEF00ull << 8;
    ASSERT_EQ(filled().writeToFile(utils::path(file), option), SdkError::Success);
    EXPECT_EQ(contents(file).substr(0, 8), word(option.value));
    EXPECT_EQ((contents(file).size() - 8) % 16, 0u);
    EXPECT_FALSE(tmpLeft(folder));

    SeriDocument back(utils::JsonLoad::instance);
    ASSERT_EQ(back.readFromFile(utils::path(file)), SdkError::Success);
    EXPECT_EQ(back.load("speed", 0), 1500);
    EXPECT_EQ(back.load("label", ""), "fill");
    EXPECT_EQ(back.info()->extension, ".json");
    EXPECT_EQ(back.info()->ver.toString(), "2.0.4758");
    SeriObject child(utils::JsonLoad::instance);
    ASSERT_EQ(back.getSeriObject("label", child), SdkError::TypeMismatch);
    EXPECT_EQ(child.info(), back.info());

    // A set extension is kept whatever the file's; a second write replaces the first.
    ASSERT_EQ(filled(".par").writeToFile(utils::path(file), SeriOption()), SdkError::Success);
    ASSERT_EQ(back.readFromFile(utils::path(file)), SdkError::Success);
    EXPECT_EQ(back.info()->extension, ".par");
    EXPECT_EQ((contents(file).size() - 8) % 4, 0u);

    // The copy and the moved-to document carry their own header.
    SeriDocument copy = back.clone();
    SeriDocument moved(std::move(back));
    EXPECT_EQ(copy.info()->extension, ".par");
    EXPECT_EQ(moved.info()->extension, ".par");
    SeriObject view(utils::JsonLoad::instance);
    ASSERT_EQ(moved.getSeriObject(SeriDocument::kHeaderKey, view), SdkError::Success);
    EXPECT_EQ(view.info(), moved.info());
    EXPECT_NE(copy.info(), moved.info());
}

// Each failing write leaves the target and its folder as they were and no temporary file.
TEST(SeriDocument, FailedWritesKeepTheTarget)
{
    struct Row
    {
        const char *name;
        SdkError expected;
    };
    const Row rows[] = {{"encoding 5", SdkError::InvalidArgument},
                        {"a NaN value", SdkError::InvalidValue},
                        {"an infinite value", SdkError::InvalidValue},
                        {"a folder named as the target", SdkError::Failed}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sdktest::TempFolder folder;
        const std::string old = "old content";
        std::string target = folder.write("params.json", old);
        SeriDocument doc = filled();
        SeriOption option;
        const std::string name = row.name;
        if (name == "encoding 5") {
            option.bits.encoding = 5;
        }
        if (name == "a NaN value") {
            ASSERT_EQ(doc.set("power", std::nan("")), SdkError::Success);
        }
        if (name == "an infinite value") {
            ASSERT_EQ(doc.set("power", -std::numeric_limits<float>::infinity()), SdkError::Success);
        }
        if (name == "a folder named as the target") {
            target = folder.file("taken");
            fs::create_directory(target);
            std::ofstream(target + "/inside") << old;
        }
        const std::vector<std::string> before = names(folder);
        EXPECT_EQ(doc.writeToFile(utils::path(target), option), row.expected);
        EXPECT_EQ(names(folder), before);
        EXPECT_FALSE(tmpLeft(folder));
        if (fs::is_directory(target)) {
            EXPECT_EQ(contents(target + "/inside"), old);
        } else {
            EXPECT_EQ(contents(target), old);
        }
    }
}

TEST(SeriDocument, BadFilesGiveAClearCode)
{
    sdktest::TempFolder folder;
    SeriDocument good = filled();
    ASSERT_EQ(good.writeToFile(utils::path(folder.file("good.json")), SeriOption()), SdkError::Success);
    const std::string base64 = contents(folder.file("good.json"));
    ASSERT_EQ(good.writeToFile(utils::path(folder.file("lzma.json")), SeriOption::make(SeriOption::Lzma)),
              SdkError::Success);
    std::string hugeLzma = contents(folder.file("lzma.json"));
    for (int i = 0; i < 8; ++i)
        hugeLzma[8 + 5 + i] = static_cast<char>(((1ull << 40) >> (8 * i)) & 0xFF);
    ASSERT_EQ(good.writeToFile(utils::path(folder.file("aes.json")), SeriOption::make(SeriOption::Aes)),
              SdkError::Success);
    const std::string aes = contents(folder.file("aes.json"));

    std::mt19937 random(263);
    std::string noise(300, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    noise[0] = 0x03;

    struct Row
    {
        const char *name;
        std::string bytes;
        SdkError expected;
    };
    const Row rows[] = {
        {"empty", "", SdkError::NotOpen},
        {"7 bytes", std::string(7, '\0'), SdkError::ParseFailed},
        {"the word alone", word(0), SdkError::ParseFailed},
        {"encoding 9", word(9) + base64.substr(8), SdkError::ParseFailed},
        {"base64 cut short", base64.substr(0, base64.size() - 3), SdkError::ParseFailed},
        {"aes not a multiple of 16", aes.substr(0, aes.size() - 1), SdkError::ParseFailed},
        {"lzma claiming 2^40 bytes", hugeLzma, SdkError::ParseFailed},
        {"random bytes", noise, SdkError::ParseFailed},
        {"no header", word(0) + "eyJrZWVwIjoxfQ==", SdkError::NotFound},
        {"header not an object", word(0) + "eyJfX1NFUklBTElaRV9fSU5GT1JNQVRJT05fXyI6MX0=", SdkError::TypeMismatch},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SeriDocument doc(utils::JsonLoad::instance);
        EXPECT_EQ(doc.readFromFile(utils::path(folder.write("bad.json", row.bytes))), row.expected);
        if (std::string(row.name) == "no header") {
            EXPECT_EQ(doc.load("keep", 0), 1);
        }
    }
    SeriDocument doc(utils::JsonLoad::instance);
    EXPECT_EQ(doc.readFromFile(utils::path(folder.file("missing.json"))), SdkError::NotOpen);
}

// Damaged copies of valid files of every encoding: each read answers a code and nothing
// escapes or reads out of bounds under the sanitizers.
TEST(SeriDocument, FuzzedFilesNeverCrash)
{
    sdktest::TempFolder folder;
    std::vector<std::string> seeds;
    const SeriOption options[] = {SeriOption(), SeriOption::make(SeriOption::Xor, 1),
                                  SeriOption::make(SeriOption::Lzma),
                                  SeriOption::make(SeriOption::Aes, 3, SeriOption::Aes192Cbc)};
    for (const SeriOption &option : options) {
        SeriDocument doc = filled();
        SeriObject nested(utils::JsonSave::instance);
        ASSERT_EQ(nested.set("deep", 0.25), SdkError::Success);
        ASSERT_EQ(doc.setSeriObject("nested", std::move(nested)), SdkError::Success);
        ASSERT_EQ(doc.writeToFile(utils::path(folder.file("seed.json")), option), SdkError::Success);
        seeds.push_back(contents(folder.file("seed.json")));
    }

    std::mt19937_64 random(0x263);
    const std::string file = folder.file("fuzz.json");
    int accepted = 0;
    constexpr int kRuns = 100000;
    for (int run = 0; run < kRuns; ++run) {
        std::string bytes = seeds[run % seeds.size()];
        switch (random() % 4) {
        case 0: // flipped bytes
            for (int n = 1 + random() % 4; n > 0; --n)
                bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
            break;
        case 1: // cut short
            bytes.resize(random() % bytes.size());
            break;
        case 2: // random tail after a valid word
            bytes.resize(8 + random() % 64);
            for (std::size_t i = 8; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(random());
            break;
        default: // another encoding's payload
            bytes[0] = static_cast<char>(random() % 16 | (random() % 16) << 4);
            break;
        }
        {
            // Overwritten in place and then cut to its length: a file emptied on opening is
            // flushed to the disk when it closes (ext4), which costs more than the read.
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
            ::close(fd);
        }
        SeriDocument doc(utils::JsonLoad::instance);
        if (doc.readFromFile(utils::path(file)) == SdkError::Success)
            ++accepted;
    }
    // Only flips that miss what the reader checks, such as bits 8-63 of the word, still read.
    EXPECT_LT(accepted, kRuns / 2);
}

} // namespace
