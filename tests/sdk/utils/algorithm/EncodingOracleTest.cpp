/*
 * Compares the base64 and MD5 functions with the command-line tools on the same random files. All
 * files are written first, and a list of their paths drives one shell loop per tool. The two
 * outputs are then walked in step, one line per file in list order, and each line is compared with
 * what the library gives for the bytes kept in memory.
 */
#include "utils/algorithm/base64.h"
#include "utils/algorithm/md5.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace base64 = utils::algorithm::base64;
namespace md5 = utils::algorithm::md5;

namespace {

// Returns all that the command writes to standard output. A pipe that can't be opened gives an
// empty string, and the exit status is not looked at; the caller notices trouble by missing lines.
std::string commandOutput(const std::string &command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

std::string randomBytes(std::mt19937 &rng, std::size_t n)
{
    std::string out(n, '\0');
    for (char &c : out)
        c = static_cast<char>(rng());
    return out;
}

} // namespace

// coreutils' base64 -w0 and md5sum judge random files of many lengths, one run per tool.
TEST(EncodingOracle, Base64AndMd5AgreeWithCoreutils)
{
    sdktest::TempFolder folder;
    // The fixed seed makes the files the same in every run, so a reported file number can be
    // reproduced.
    std::mt19937 rng(2493);
    constexpr int kFiles = 200;
    std::string list;
    std::vector<std::string> data;
    for (int i = 0; i < kFiles; ++i) {
        // Lengths 1 to 70 come in turn, which covers each base64 padding case and MD5's step from
        // one 64-byte block to two; the others are random, up to 20000. Length 0 is left out
        // because the library gives no digest for it.
        const std::size_t n = i < 70 ? static_cast<std::size_t>(i + 1) : 1 + rng() % 20000;
        data.push_back(randomBytes(rng, n));
        list += folder.write("f" + std::to_string(i), data.back()) + "\n";
    }
    const std::string listFile = folder.write("list", list);
    const std::string encoded =
        commandOutput("while read -r f; do base64 -w0 \"$f\"; echo; done < " + listFile);
    const std::string sums = commandOutput("while read -r f; do md5sum \"$f\"; done < " + listFile);

    std::size_t encodedAt = 0;
    std::size_t sumsAt = 0;
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE("file " + std::to_string(i) + ", " + std::to_string(data[i].size()) + " bytes");
        const std::size_t encodedEnd = encoded.find('\n', encodedAt);
        const std::size_t sumsEnd = sums.find('\n', sumsAt);
        // Stops at the first missing line; going on would cut the texts at npos.
        ASSERT_NE(encodedEnd, std::string::npos);
        ASSERT_NE(sumsEnd, std::string::npos);
        const std::string text = encoded.substr(encodedAt, encodedEnd - encodedAt);
        // A line of md5sum starts with 32 lower-case hex digits followed by the file name; the
        // digits are raised to upper case to match the library's form.
        std::string digest = sums.substr(sumsAt, 32);
        for (char &c : digest)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        encodedAt = encodedEnd + 1;
        sumsAt = sumsEnd + 1;

        EXPECT_EQ(base64::encode(data[i]), text);
        EXPECT_EQ(base64::decode(text), data[i]);
        EXPECT_EQ(md5::md5String(data[i]), digest);
        EXPECT_EQ(md5::md5File(folder.file("f" + std::to_string(i)).c_str()), digest);
    }
}
