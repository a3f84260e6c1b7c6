// Network cards: the search time-out, broadcast and range searches, their results, and
// registering, removing and re-addressing boards found on the network.

#include "CardExports.h"
#include "FlatCall.h"

#include "transfer/UdpTransfer.h"
#include "utils/network/IPv4Helper.h"

#include <arpa/inet.h>

#include <string>
#include <vector>

namespace flat {
namespace {

constexpr unsigned short kAnyPort = 0;
// A range search sends one probe per address; more than a /16 is a mistake, not a search.
constexpr std::uint32_t kMaxRangeAddresses = 65536;

// Addresses cross this interface in network order, so a host-order number must go through htonl
// before it comes here.
std::string addressText(std::uint32_t networkOrder)
{
    std::string text;
    utils::IPv4Helper::networkIntIP2str(networkOrder, text);
    return text;
}

// The text as a network-order number; 0 for text that is not an address.
std::uint32_t addressNumber(const std::string &text)
{
    std::uint32_t number = 0;
    // Zero doubles as the failure answer, so callers cannot tell unreadable text from an all-zero
    // address.
    if (!utils::IPv4Helper::strIP2NetworkInt(text, number))
        return 0;
    return number;
}

} // namespace

// The time-out goes to a static function of the transport and is not kept in the registry, so it
// belongs to no particular card.
int eth_set_search_cards_timeout(GvcMark &, unsigned ms)
{
    UdpTransfer::setSearchCardTimeout(ms);
    return GVC_OK;
}

int eth_count_cards(GvcMark &m)
{
    return countNetworkCards(m);
}

int eth_search_cards(GvcMark &m, unsigned localIp, unsigned searchIp)
{
    // Entries of the previous search are dropped, so an index obtained earlier must not be used
    // with eth_get_ip_search or eth_assign_card after this.
    m.searchResults.clear();
    UdpTransfer::getDeviceList(addressText(localIp), addressText(searchIp), m.searchResults, kAnyPort);
    return static_cast<int>(m.searchResults.size());
}

// Addresses are counted in host order, so .1 to .255 is 254 addresses and not four billion.
int eth_search_cards_range(GvcMark &m, unsigned firstIp, unsigned lastIp)
{
    // Clearing comes before the range check, so a refused range also leaves an empty result list.
    m.searchResults.clear();
    // On a little-endian machine network-order numbers do not sort by address, so both ends are
    // converted before they are compared and stepped.
    const std::uint32_t first = ntohl(firstIp);
    const std::uint32_t last = ntohl(lastIp);
    // Equal or reversed ends give 0 without a probe. Testing the order first also keeps the
    // unsigned subtraction from wrapping.
    if (first >= last || last - first > kMaxRangeAddresses)
        return 0;
    std::vector<std::string> ips;
    ips.reserve(last - first);
    // The last address itself is left out: .1 to .4 probes .1, .2 and .3.
    for (std::uint32_t host = first; host != last; ++host)
        ips.push_back(addressText(htonl(host)));
    UdpTransfer::getDeviceListByIP(ips, m.searchResults, kAnyPort);
    return static_cast<int>(m.searchResults.size());
}

int eth_get_ip(GvcMark &m, int card)
{
    const DevPar *dev = m.registration(card);
    // The cast keeps all 32 bits, so the number may look negative and has to be read back as
    // unsigned.
    return dev ? static_cast<int>(addressNumber(dev->ipAddr)) : 0;
}

int eth_get_ip_search(GvcMark &m, int index)
{
    // The index follows the key order of the result map, not the order in which boards answered.
    const DevPar *dev = nthEntry(m.searchResults, index);
    return dev ? static_cast<int>(addressNumber(dev->ipAddr)) : 0;
}

int eth_set_static_ip(GvcMark &m, int card, unsigned ip, unsigned mask, unsigned gateway)
{
    DevPar *dev = m.registration(card);
    if (!dev)
        return GVC_OUT_OF_RANGE;
    const std::string ipText = addressText(ip);
    const std::string maskText = addressText(mask);
    const std::string gatewayText = addressText(gateway);
    // The broadcast works on a copy, so the registered record keeps its old addresses when the
    // change fails.
    DevPar request = *dev;
    if (!UdpTransfer::setIPAddrAllByBroadcast(request, ipText, maskText, gatewayText, kAnyPort))
        return GVC_BOARD_FAILED;
    // eth_get_static_ip answers from these fields without asking the board, so they follow a
    // successful change.
    dev->ipAddr = ipText;
    dev->mask = maskText;
    dev->gateway = gatewayText;
    return GVC_OK;
}

int eth_get_static_ip(GvcMark &m, int card, int *ip, int *mask, int *gateway)
{
    if (!ip || !mask || !gateway)
        return GVC_OUT_OF_RANGE;
    const DevPar *dev = m.registration(card);
    if (!dev)
        return GVC_OUT_OF_RANGE;
    *ip = static_cast<int>(addressNumber(dev->ipAddr));
    *mask = static_cast<int>(addressNumber(dev->mask));
    *gateway = static_cast<int>(addressNumber(dev->gateway));
    return GVC_OK;
}

int eth_assign_card(GvcMark &m, int index, int card)
{
    // The number is checked before the index lookup and the broadcast, so asking for a taken
    // number does not bind a board.
    if (m.isRegistered(card))
        return GVC_CARD_TAKEN;
    DevPar *found = nthEntry(m.searchResults, index);
    if (!found)
        return GVC_OUT_OF_RANGE;
    if (!found->bBind) {
        if (!UdpTransfer::setBindByBroadcast(*found, true, kAnyPort))
            return GVC_BOARD_FAILED;
        // Marking the search entry itself spares a second broadcast if it is assigned again, and
        // registerCard receives a record already marked bound.
        found->bBind = true;
    }
    return registerCard(m, card, *found);
}

int eth_assign_card_ip(GvcMark &m, unsigned ip, int card)
{
    if (m.isRegistered(card))
        return GVC_CARD_TAKEN;
    // Goes through the results in key order and takes the first entry whose address text converts
    // to ip.
    for (auto &entry : m.searchResults) {
        if (addressNumber(entry.second.ipAddr) != ip)
            continue;
        if (!entry.second.bBind) {
            DevPar request = entry.second;
            UdpTransfer::setBindByBroadcast(request, true, kAnyPort);
        }
        registerCard(m, card, entry.second);
        return GVC_OK;
    }
    return GVC_OUT_OF_RANGE;
}

int eth_remove_card(GvcMark &m, int card)
{
    DevPar *dev = m.registration(card);
    if (!dev)
        return GVC_OUT_OF_RANGE;
    if (!dev->bBind)
        return GVC_BUSY;
    // Unbinding comes first: if it fails, the card object and the registration both stay and the
    // call can be repeated.
    if (!UdpTransfer::setBindByBroadcast(*dev, false, kAnyPort))
        return GVC_BOARD_FAILED;
    release_card(m, card);
    // The erase destroys the record dev points to, so dev must not be used after it.
    m.cards.erase(static_cast<std::uint32_t>(card));
    return GVC_OK;
}

} // namespace flat

// The second argument is the answer before set-up: 0 for exports returning a count or an address,
// GVC_NOT_READY for those returning a status.
GVC_ONE(eth_set_search_cards_timeout, GVC_NOT_READY, (unsigned ms), (ms))
GVC_ONE(eth_count_cards, 0, (), ())
GVC_ONE(eth_search_cards, 0, (unsigned local_ip, unsigned search_ip), (local_ip, search_ip))
GVC_ONE(eth_search_cards_range, 0, (unsigned first_ip, unsigned last_ip), (first_ip, last_ip))
GVC_ONE(eth_get_ip, 0, (int card), (card))
GVC_ONE(eth_get_ip_search, 0, (int index), (index))
GVC_PAIR(eth_set_static_ip, GVC_NOT_READY, (unsigned ip, unsigned mask, unsigned gateway), (ip, mask, gateway))
GVC_PAIR(eth_get_static_ip, GVC_NOT_READY, (int *ip, int *mask, int *gateway), (ip, mask, gateway))
GVC_ONE(eth_assign_card_ip, GVC_NOT_READY, (unsigned ip, int card), (ip, card))
GVC_ONE(eth_assign_card, GVC_NOT_READY, (int index, int card), (index, card))
GVC_ONE(eth_remove_card, GVC_NOT_READY, (int card), (card))
