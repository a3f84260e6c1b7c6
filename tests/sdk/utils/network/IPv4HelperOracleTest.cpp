// The IPv4 conversions, masks, broadcast addresses and range table judged by Python's
// ipaddress module, on fixed-seed random addresses and the edges of every range.
#include "utils/network/IPv4Helper.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ip = utils::IPv4Helper;

// Range, then the address and prefix length of each test line -> dotted text, mask, prefix
// length of the mask, broadcast address and the type of the first range holding the address.
constexpr const char *kOracle = R"PY(
import ipaddress, sys
ranges = ['0.0.0.0/8', '10.0.0.0/8', '100.64.0.0/10', '127.0.0.0/8', '169.254.0.0/16', '172.16.0.0/12',
          '192.0.0.0/24', '192.0.2.0/24', '192.88.99.0/24', '192.168.0.0/16', '198.18.0.0/15',
          '198.51.100.0/24', '203.0.113.0/24', '224.0.0.0/4', '240.0.0.0/4', '255.255.255.255/32']
nets = [ipaddress.IPv4Network(r) for r in ranges]
for line in sys.stdin:
    value, prefix = (int(x) for x in line.split())
    address = ipaddress.IPv4Address(value)
    net = ipaddress.IPv4Network((value, prefix), strict=False)
    kind = next((1 << i for i, n in enumerate(nets) if address in n), 0)
    print(address, net.netmask, net.prefixlen, net.broadcast_address, kind)
)PY";

// Builds the inputs for the comparison with Python: six values around each of the 16 ranges, 96 in
// all, then 10000 random ones. Duplicates occur and do no harm, since each value is judged on its
// own.
std::vector<std::uint32_t> testAddresses()
{
    std::vector<std::uint32_t> addresses;
    // This array and widths run in parallel, so entry i of one belongs to entry i of the other.
    // Both keep the order of the ranges in kOracle; a range added there needs its start and its
    // prefix length here to have its edges tested.
    const char *edges[] = {"0.0.0.0",     "10.0.0.0",     "100.64.0.0",   "127.0.0.0",  "169.254.0.0",
                           "172.16.0.0",  "192.0.0.0",    "192.0.2.0",    "192.88.99.0", "192.168.0.0",
                           "198.18.0.0",  "198.51.100.0", "203.0.113.0",  "224.0.0.0",   "240.0.0.0",
                           "255.255.255.255"};
    const std::uint32_t widths[] = {8, 8, 10, 8, 16, 12, 24, 24, 24, 16, 15, 24, 24, 4, 4, 32};
    for (std::size_t i = 0; i < std::size(edges); ++i) {
        std::uint32_t start = 0;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(ip::strIP2HostInt(edges[i], start));
        const std::uint32_t end = ip::getBroadcastAddress(start, ip::CIDRToMask(widths[i]));
        for (std::uint32_t value : {start - 1, start, start + 1, end - 1, end, end + 1})
            addresses.push_back(value);
    }
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(252);
    std::uniform_int_distribution<std::uint32_t> any;
    for (int i = 0; i < 10000; ++i)
        addresses.push_back(any(random));
    return addresses;
}

TEST(IPv4HelperOracle, ConversionsMasksBroadcastsAndRangesAgreeWithPython)
{
    std::mt19937 random(1252);
    // Both bounds are included, so the empty mask of prefix 0 and the full mask of prefix 32 are
    // drawn too.
    std::uniform_int_distribution<std::uint32_t> prefixes(0, 32);
    std::ostringstream input;
    std::vector<std::string> ours;
    for (std::uint32_t value : testAddresses()) {
        const std::uint32_t prefix = prefixes(random);
        std::string text;
        ASSERT_TRUE(ip::hostIntIP2str(value, text));
        // The text goes back through the parser, so the two conversions must undo each other
        // before either is compared with Python.
        std::uint32_t back = 0;
        ASSERT_TRUE(ip::strIP2HostInt(text, back));
        EXPECT_EQ(back, value) << text;
        const std::uint32_t mask = ip::CIDRToMask(prefix);
        std::string maskText;
        ASSERT_TRUE(ip::hostIntIP2str(mask, maskText));
        std::string broadcast;
        // This is the text overload; testAddresses uses the integer one.
        ASSERT_TRUE(ip::getBroadcastAddress(text, maskText, broadcast));
        std::ostringstream line;
        line << text << ' ' << maskText << ' ' << ip::maskToCIDR(mask) << ' ' << broadcast << ' '
             << static_cast<unsigned>(ip::getAddressType(value));
        ours.push_back(line.str());
        input << value << ' ' << prefix << '\n';
    }
    // Python runs once on the collected input, not once for each address.
    const sdktest::PythonAnswer answer = sdktest::runPython(kOracle, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream theirs(answer.output);
    std::string line;
    // Answers are paired with inputs by position alone. A missing line ends the test, since there
    // is nothing left to compare.
    for (const std::string &mine : ours) {
        ASSERT_TRUE(std::getline(theirs, line));
        EXPECT_EQ(mine, line);
    }
}

TEST(IPv4HelperTest, ByteOrdersMasksAndBadText)
{
    std::uint32_t network = 0;
    ASSERT_TRUE(ip::strIP2NetworkInt("1.2.3.4", network));
    unsigned char bytes[4];
    // Copying the bytes out shows their order in memory, which for network order is 1, 2, 3, 4 on
    // any machine.
    std::memcpy(bytes, &network, sizeof(bytes));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    std::uint32_t host = 0;
    ASSERT_TRUE(ip::strIP2HostInt("1.2.3.4", host));
    EXPECT_EQ(host, 0x01020304u);
    // A recognisable start value shows that a failed parse leaves the output as it was.
    std::uint32_t untouched = 77;
    EXPECT_FALSE(ip::strIP2NetworkInt("1.2.3", untouched));
    EXPECT_FALSE(ip::strIP2HostInt("", untouched));
    EXPECT_EQ(untouched, 77u);
    // This address has the same bits as the error value of inet_addr, yet it must parse as a valid
    // one.
    EXPECT_TRUE(ip::strIP2HostInt("255.255.255.255", host));
    EXPECT_EQ(host, 0xFFFFFFFFu);

    // The mask has 16 set bits but a gap after the first 8, and the expected answer counts only
    // that leading run. A prefix length above 32 gives the mask 0.
    EXPECT_EQ(ip::maskToCIDR(0xFF00FF00), 8u);
    EXPECT_EQ(ip::maskToCIDR(0), 0u);
    EXPECT_EQ(ip::CIDRToMask(33), 0u);
    std::string out;
    EXPECT_FALSE(ip::getBroadcastAddress("192.168.1.20", "255.255.255", out));
    ASSERT_TRUE(ip::getBroadcastAddress("192.168.1.20", "255.255.255.0", out));
    EXPECT_EQ(out, "192.168.1.255");
}

TEST(IPv4HelperTest, ClassificationsAsPinned)
{
    struct Row
    {
        const char *address;
        const char *mask; // nullptr: no mask
        unsigned type;
        unsigned category;
        bool isPrivate;
        bool isPublic;
    };
    const Row rows[] = {
        {"10.1.2.3", nullptr, 0x0002, 0x000F, true, false},
        {"10.1.2.3", "255.0.0.0", 0x0002, 0x000F, true, false},
        {"10.1.2.3", "254.0.0.0", 0, 0, true, false},
        {"8.8.8.8", nullptr, 0, 0, false, false},
        {"0.0.0.0", nullptr, 0x0001, 0x000F, false, true},
        {"127.0.0.1", nullptr, 0x0008, 0x000F, false, true},
        {"172.20.0.1", nullptr, 0x0020, 0x0030, true, false},
        {"192.168.0.1", nullptr, 0x0200, 0x1FC0, true, false},
        {"203.0.113.5", nullptr, 0x1000, 0x1FC0, false, true},
        {"224.0.0.1", nullptr, 0x2000, 0x2000, false, true},
        {"255.255.255.255", nullptr, 0x4000, 0x4000, false, true},
    };
    for (const Row &row : rows) {
        std::uint32_t address = 0;
        ASSERT_TRUE(ip::strIP2HostInt(row.address, address));
        std::uint32_t mask = 0;
        if (row.mask != nullptr) {
            ASSERT_TRUE(ip::strIP2HostInt(row.mask, mask));
            EXPECT_EQ(static_cast<unsigned>(ip::getAddressType(address, mask)), row.type) << row.address;
            EXPECT_EQ(static_cast<unsigned>(ip::getAddressCategory(address, mask)), row.category) << row.address;
            // The private and public checks take no mask, so rows with one end here.
            continue;
        }
        EXPECT_EQ(static_cast<unsigned>(ip::getAddressType(address)), row.type) << row.address;
        EXPECT_EQ(static_cast<unsigned>(ip::getAddressCategory(address)), row.category) << row.address;
        EXPECT_EQ(ip::isPrivateIPAddress(address), row.isPrivate) << row.address;
        EXPECT_EQ(ip::isPublicIPAddress(address), row.isPublic) << row.address;
        EXPECT_EQ(ip::isPrivateIPAddress(std::string(row.address)), row.isPrivate) << row.address;
        EXPECT_EQ(ip::isPublicIPAddress(std::string(row.address)), row.isPublic) << row.address;
    }
    // Text that is not an address is neither private nor public.
    EXPECT_FALSE(ip::isPrivateIPAddress(std::string("10.0.0")));
    EXPECT_FALSE(ip::isPublicIPAddress(std::string("nowhere")));
}

TEST(InterfaceTest, TypeNamesCoverLoopbackAndUnknownKinds)
{
    utils::Interface record;
    // Values 4 and 255, just past the known kinds and at the top of the byte, must fall back to
    // the same name as 0.
    const std::pair<std::uint8_t, const char *> rows[] = {
        {0, "Unknown Interface"}, {1, "Ethernet"}, {2, "Wireless Adaptor"}, {3, "Loopback"}, {4, "Unknown Interface"},
        {255, "Unknown Interface"}};
    for (const auto &[type, name] : rows) {
        record.type = type;
        EXPECT_EQ(record.getTypeString(), name) << int(type);
    }
    // The loop has left type at 255, so the check for 0 after reset shows a real change.
    record.ipAddress = "1.2.3.4";
    record.mtu = 1500;
    record.reset();
    EXPECT_TRUE(record.ipAddress.empty());
    EXPECT_EQ(record.mtu, 0u);
    EXPECT_EQ(record.type, 0);
}

} // namespace
