// The one-byte flag set: its byte is the OR of its members' values, which is what the SDK's
// callers store and pass on.
#include "utils/functional/EnumFlags.h"

#include <gtest/gtest.h>

namespace {

// Each member is a single bit of its own, so a sum of members can be taken apart again. Log sits
// in the top bit, where a signed byte would go wrong.
enum class Response : std::uint8_t { Abort = 1, Ignore = 2, Retry = 4, Log = 0x80 };

} // namespace

TEST(EnumFlags, ByteIsTheOrOfTheMembers)
{
    static_assert(sizeof(EnumFlags<Response>) == 1, "one byte");
    struct Case
    {
        const char *name;
        EnumFlags<Response> flags;
        std::uint8_t byte;
    };
    // The order of the members does not matter: 1 and 2 give 3 either way. The last row gives 0x80
    // | 0x04 = 0x84.
    const Case cases[] = {
        {"empty", {}, 0},
        {"Abort", Response::Abort, 1},
        {"Abort|Ignore", EnumFlags<Response>{Response::Abort, Response::Ignore}, 3},
        {"Ignore|Abort by operator", EnumFlags<Response>(Response::Ignore) | Response::Abort, 3},
        {"highest bit", EnumFlags<Response>{Response::Log, Response::Retry}, 0x84},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.flags.toByte(), c.byte);
        EXPECT_EQ(c.flags.empty(), c.byte == 0);
        for (Response r : {Response::Abort, Response::Ignore, Response::Retry, Response::Log})
            EXPECT_EQ(c.flags.testFlag(r), (c.byte & static_cast<std::uint8_t>(r)) != 0);
    }
}

TEST(EnumFlags, SetsClearsAndRoundTripsTheByte)
{
    EnumFlags<Response> flags;
    // setFlag returns the set itself, so calls can be chained: 4 | 1 = 5.
    flags.setFlag(Response::Retry).setFlag(Response::Abort);
    EXPECT_EQ(flags.toByte(), 5);
    // Clearing a flag leaves the others in place, so 5 becomes 1.
    flags.setFlag(Response::Retry, false);
    EXPECT_EQ(flags.toByte(), 1);
    // 0x83 splits into 0x80, 2 and 1.
    EXPECT_EQ(EnumFlags<Response>::fromByte(0x83), (EnumFlags<Response>{Response::Log, Response::Abort, Response::Ignore}));
    // The & operator yields a set again and not a bool: 7 & 2 = 2.
    EXPECT_EQ((EnumFlags<Response>::fromByte(7) & Response::Ignore).toByte(), 2);
}
