/*
 * Checks MD5 over memory and over files, with digests in upper-case hex. Both forms share one
 * convention: an empty string stands for no digest, whether the input is empty, null or a file
 * that is missing. A caller therefore can't tell these cases apart by the result.
 */
#include "utils/algorithm/md5.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace md5 = utils::algorithm::md5;

// RFC 1321 A.5, in upper case; the empty message gives no digest at all.
TEST(Md5, DigestsTheRfc1321Suite)
{
    struct Case { std::string message; const char *digest; };
    const Case cases[] = {
        {"", ""},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case &c : cases) {
        // Names the failing message, as all rows share the same assertion line.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(md5::md5String(c.message), c.digest);
    }
    // A null pointer is answered with no digest even when the length claims 5 bytes.
    EXPECT_EQ(md5::md5String(nullptr, 5), "");
}

TEST(Md5, DigestsFilesAndGivesNothingForMissingOrEmptyOnes)
{
    sdktest::TempFolder folder;
    const std::string file = folder.write("abc.bin", "abc");
    // The same digest as for "abc" in memory: the file form covers the content only, not the name.
    EXPECT_EQ(md5::md5File(file.c_str()), "900150983CD24FB0D6963F7D28E17F72");
    const std::string empty = folder.write("empty.bin", "");
    // An existing file of zero bytes gives the same answer as the missing one below.
    EXPECT_EQ(md5::md5File(empty.c_str()), "");
    EXPECT_EQ(md5::md5File(folder.file("missing.bin").c_str()), "");
    EXPECT_EQ(md5::md5File(nullptr), "");
}
