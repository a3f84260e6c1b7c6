// The result codes the SDK libraries hand across their boundaries: the numbers are the
// interface, so every one of them is pinned here with its group and number.
#include "utils/functional/SdkError.h"

#include <gtest/gtest.h>

#include <set>

// Walks one table and checks each code's raw value, its two halves, its uniqueness and whether it
// counts as success. The loop sees just the rows written here, so a code added to the enum is
// covered once it gets a row of its own.
TEST(SdkError, EveryCodeHasItsValueGroupAndNumber)
{
    struct Case
    {
        const char *name;
        SdkError code;
        std::uint32_t value;
        std::uint16_t group;
        std::uint16_t number;
    };
    // In each row the value is the group in the upper 16 bits and the number in the lower 16:
    // InvalidValue is 0x210004, which splits into group 0x0021 and number 4. Numbers within a
    // group may have gaps, as between 0x230006 and 0x230008.
    const Case cases[] = {
        {"Success", SdkError::Success, 0, 0, 0},
        {"Failed", SdkError::Failed, 1, 0, 1},
        {"StartupFailed", SdkError::StartupFailed, 0x100000, 0x0010, 0},
        {"StartupUnavailable", SdkError::StartupUnavailable, 0x100001, 0x0010, 1},
        {"Timeout", SdkError::Timeout, 0x200001, 0x0020, 1},
        {"Aborted", SdkError::Aborted, 0x200002, 0x0020, 2},
        {"InvalidArgument", SdkError::InvalidArgument, 0x210001, 0x0021, 1},
        {"InvalidValue", SdkError::InvalidValue, 0x210004, 0x0021, 4},
        {"OutOfRange", SdkError::OutOfRange, 0x220000, 0x0022, 0},
        {"OutOfMemory", SdkError::OutOfMemory, 0x220001, 0x0022, 1},
        {"WriteFailed", SdkError::WriteFailed, 0x220003, 0x0022, 3},
        {"ReadFailed", SdkError::ReadFailed, 0x220004, 0x0022, 4},
        {"Busy", SdkError::Busy, 0x220007, 0x0022, 7},
        {"NotInitialized", SdkError::NotInitialized, 0x230000, 0x0023, 0},
        {"NotStarted", SdkError::NotStarted, 0x230001, 0x0023, 1},
        {"NotSupported", SdkError::NotSupported, 0x230002, 0x0023, 2},
        {"NotFound", SdkError::NotFound, 0x230003, 0x0023, 3},
        {"NotOpen", SdkError::NotOpen, 0x230004, 0x0023, 4},
        {"LoadFailed", SdkError::LoadFailed, 0x230005, 0x0023, 5},
        {"NotRegistered", SdkError::NotRegistered, 0x230006, 0x0023, 6},
        {"ConnectionClosed", SdkError::ConnectionClosed, 0x230008, 0x0023, 8},
        {"AlreadyExists", SdkError::AlreadyExists, 0x240000, 0x0024, 0},
        {"Duplicate", SdkError::Duplicate, 0x240001, 0x0024, 1},
        {"AlreadyRegistered", SdkError::AlreadyRegistered, 0x240007, 0x0024, 7},
        {"AlreadyStarted", SdkError::AlreadyStarted, 0x240008, 0x0024, 8},
        {"WrongMode", SdkError::WrongMode, 0x260000, 0x0026, 0},
        {"TypeMismatch", SdkError::TypeMismatch, 0x260001, 0x0026, 1},
        {"OpenFailed", SdkError::OpenFailed, 0x270000, 0x0027, 0},
        {"ParseFailed", SdkError::ParseFailed, 0x270001, 0x0027, 1},
        {"EndOfData", SdkError::EndOfData, 0x280001, 0x0028, 1},
        {"TryAgain", SdkError::TryAgain, 0x280002, 0x0028, 2},
        {"NotConnected", SdkError::NotConnected, 0x300002, 0x0030, 2},
    };
    // Checked while compiling, because the split into two 16-bit halves and the casts below rely
    // on this width.
    static_assert(sizeof(SdkError) == 4, "the code is 32 bits wide");
    std::set<std::uint32_t> seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<std::uint32_t>(c.code), c.value);
        EXPECT_EQ(utils::errorGroup(c.code), c.group);
        EXPECT_EQ(utils::errorNumber(c.code), c.number);
        // insert reports false in second when the value is already in the set. C++ lets two
        // enumerators share a value, so the compiler would not object.
        EXPECT_TRUE(seen.insert(c.value).second) << "two names share one value";
        // Success alone may count as success: Failed, with the value 1, must give false here.
        EXPECT_EQ(utils::succeeded(c.code), c.code == SdkError::Success);
    }
}
