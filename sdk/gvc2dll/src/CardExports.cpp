// Setting the library up and tearing it down, listing USB boards, and registering, opening,
// selecting, releasing and removing cards; the last error and the device ID.

#include "CardExports.h"

#include "CardMarker.h"
#include "FlatCall.h"
#include "ListWorker.h"

#include "executor/Executor.h"
#include "transfer/Transfer.h"
#include "utils/Utils.h"
#include "utils/network/IPv4Helper.h"
#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace flat {
namespace {

constexpr unsigned short kAnyPort = 0;
constexpr std::uint8_t kLogLevelAll = 0;
constexpr const char *kLogDirectory = "./logs/";
// The getProtVer value of boards driven as BOARD_PROTOCOL_0; acquire_card needs this mapping when
// it initialises an existing executor again.
constexpr int kProtocol5 = 5;

std::string logConfig()
{
    utils::JsonObject config(utils::JsonSave::instance);
    config.set("level", kLogLevelAll);
    config.set("monotonic", false);
    config.set("realtimeWrite", true);
    config.set("directory", kLogDirectory);
    return config.stringfy();
}

// The transport of a registered board, and the protocol it speaks.
std::unique_ptr<Transfer> makeTransfer(DevPar &dev)
{
    std::unique_ptr<Transfer> transfer;
    if (dev.commType == CommTypeUsb) {
        UsbControlParam param;
        param.devIndex = dev.devIndex;
        transfer.reset(Transfer::create(CommTypeUsb, &param, BOARD_PROTOCOL_0));
        // Starts as the registered protocol, so a probe that writes nothing leaves that value in
        // force. The transport itself was created as BOARD_PROTOCOL_0, whatever the registration
        // says.
        BOARD_PROTOCOL probed = dev.protocol;
        if (transfer)
            Executor::getProtocol(transfer.get(), probed);
        dev.protocol = probed;
    } else if (dev.commType == CommTypeUdp) {
        UdpControlParam param;
        utils::IPv4Helper::strIP2HostInt(dev.hostIp, param.hostIp);
        utils::IPv4Helper::strIP2HostInt(dev.ipAddr, param.devIp);
        transfer.reset(Transfer::create(CommTypeUdp, &param, dev.protocol));
    }
    // Null for any other commType as well as for a failed create; acquire_card answers
    // GVC_NOT_READY to both.
    return transfer;
}

int countOf(const GvcMark &m, CommType type)
{
    return static_cast<int>(std::count_if(m.cards.begin(), m.cards.end(),
                                          [type](const auto &entry) { return entry.second.commType == type; }));
}

// Tells an unknown number from a registered one whose card object is gone, the state release_card
// leaves behind. After GVC_OK, c is not null, but its executor still may be.
int cardWithObject(GvcMark &m, int card, CardMarker *&c)
{
    if (!m.isRegistered(card))
        return GVC_OUT_OF_RANGE;
    c = m.marker(card);
    return c ? GVC_OK : GVC_NOT_READY;
}

} // namespace

int registerCard(GvcMark &m, int card, const DevPar &dev)
{
    // Has to precede acquire_card, which looks the card up here. The entry stays if the opening
    // fails.
    m.cards[static_cast<std::uint32_t>(card)] = dev;
    std::shared_ptr<CardMarker> c = m.sharedMarker(card);
    if (!c)
        c = std::make_shared<CardMarker>();
    startListWorker(c);
    m.markers[static_cast<std::uint32_t>(card)] = c;
    return acquire_card(m, card);
}

int assign_card(GvcMark &m, int index, int card)
{
    if (m.isRegistered(card))
        return GVC_CARD_TAKEN;
    const DevPar *dev = nthEntry(m.usbDevices, index);
    if (!dev)
        return GVC_OUT_OF_RANGE;
    // The opening's result is dropped: the card is registered either way, and acquire_card can try
    // the opening again.
    registerCard(m, card, *dev);
    return GVC_OK;
}

// Takes one of three paths: an enabled executor answers at once, a disabled one is initialised
// again on its existing transport, and a card without one gets both built. When the final init
// fails, both stay in place, so the next call takes the second path.
int acquire_card(GvcMark &m, int card)
{
    CardMarker *c = nullptr;
    const int result = cardWithObject(m, card, c);
    if (result != GVC_OK)
        return result;
    // Works on a copy, so a protocol found by probing does not reach the registration.
    DevPar dev = *m.registration(card);
    if (c->executor) {
        if (c->executor->isEnable())
            return GVC_OK;
        // A board whose initialisation failed (left in boot mode, say) is tried afresh rather
        // than reported ready: its lists would be refused packet by packet.
        dev.protocol = c->executor->getProtVer() == kProtocol5 ? BOARD_PROTOCOL_0 : BOARD_PROTOCOL_1;
        c->executor->setTransfer(c->transfer.get());
        return static_cast<int>(c->executor->init(dev, true, false));
    }
    std::unique_ptr<Transfer> transfer = makeTransfer(dev);
    if (!transfer)
        return GVC_NOT_READY;
    std::unique_ptr<Executor> executor(Executor::create(
        dev.protocol == BOARD_PROTOCOL_1 ? BOARD_TYPE_PROTOCOL1 : BOARD_TYPE_PROTOCOL0, dev.protocol));
    if (!executor)
        return GVC_NOT_READY;
    // Handed over only when both exist: if creating the executor fails, the local transport is
    // destroyed and the card stays unopened.
    c->transfer = std::move(transfer);
    c->executor = std::move(executor);
    c->executor->setTransfer(c->transfer.get());
    return static_cast<int>(c->executor->init(dev, true, false));
}

int select_card(GvcMark &m, int card)
{
    const int result = acquire_card(m, card);
    if (result == GVC_OK)
        GvcMark::selectedCard = card;
    return result;
}

// The order matters: the worker stops before the executor it could be using goes away, and the
// executor goes before the transport whose raw pointer it was given.
int release_card(GvcMark &m, int card)
{
    CardMarker *c = nullptr;
    const int result = cardWithObject(m, card, c);
    if (result != GVC_OK)
        return result;
    if (!c->executor)
        return GVC_NOT_READY;
    stopListWorker(*c);
    c->executor->unInit();
    c->executor.reset();
    c->transfer.reset();
    m.markers.erase(static_cast<std::uint32_t>(card));
    return GVC_OK;
}

int remove_card(GvcMark &m, int card)
{
    if (!m.isRegistered(card))
        return GVC_OUT_OF_RANGE;
    // Fails for a card without an executor, which must not keep the registration alive. A card
    // object left behind in that case is taken up again by registerCard.
    release_card(m, card);
    m.cards.erase(static_cast<std::uint32_t>(card));
    return GVC_OK;
}

int free_dll(GvcMark &m)
{
    // Unlike release_card, this also stops the workers of card objects that have no executor.
    for (auto &entry : m.markers) {
        CardMarker &c = *entry.second;
        stopListWorker(c);
        if (c.executor) {
            c.executor->unInit();
            c.executor.reset();
        }
        c.transfer.reset();
    }
    m.markers.clear();
    m.cards.clear();
    // m refers to the object deleted here, so only static members may be used from this point on.
    delete GvcMark::instance;
    GvcMark::instance = nullptr;
    // The card numbers go with the registry: a later set-up that finds several boards must
    // not act on one the caller never chose.
    GvcMark::selectedCard = -1;
    return GVC_OK;
}

int count_cards(GvcMark &m)
{
    return countOf(m, CommTypeUsb);
}

int countNetworkCards(GvcMark &m)
{
    return countOf(m, CommTypeUdp);
}

int search_cards(GvcMark &m)
{
    // Invalidates positions from an earlier search. Registered cards are unaffected because they
    // hold their own copy of the DevPar.
    m.usbDevices.clear();
    Transfer::getDeviceList(CommTypeUsb, m.usbDevices, true, kAnyPort);
    return static_cast<int>(m.usbDevices.size());
}

int get_last_error(GvcMark &m, int card)
{
    CardMarker *c = nullptr;
    const int result = cardWithObject(m, card, c);
    return result == GVC_OK ? c->lastError.load() : result;
}

int reset_error(GvcMark &m, int card, int code)
{
    CardMarker *c = nullptr;
    const int result = cardWithObject(m, card, c);
    if (result == GVC_OK)
        c->lastError = code;
    return result;
}

int get_serial_number(GvcMark &m, int card, char *buf, int size)
{
    if (!buf || size < 1)
        return GVC_OUT_OF_RANGE;
    CardMarker *c = nullptr;
    const int result = cardWithObject(m, card, c);
    if (result != GVC_OK)
        return result;
    if (!c->executor)
        return GVC_NOT_READY;
    const std::string id = c->executor->getDevID();
    // The check for size < 1 above keeps size - 1 from turning into a huge unsigned number. With
    // size 4 and a ten-character ID, three characters and the zero are written.
    const std::size_t length = std::min(id.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, id.data(), length);
    buf[length] = '\0';
    return GVC_OK;
}

} // namespace flat

extern "C" int init_dll()
{
    if (GvcMark::instance)
        return GVC_ALREADY;
    GvcMark *m = new (std::nothrow) GvcMark;
    if (!m)
        return GVC_NO_REGISTRY;
    // Set before flat::call, which is passed no registry and has to find it by itself.
    GvcMark::instance = m;
    return flat::call(GVC_NOT_READY, "init_dll", [](GvcMark &mark) {
        utils::InitParam param;
        param.logConfig = flat::logConfig();
        utils::load(param);
        flat::search_cards(mark);
        const int listed = static_cast<int>(mark.usbDevices.size());
        // Card numbers follow the search order from 0. A board that fails to open does not stop
        // the others from being registered.
        for (int i = 0; i < listed; ++i)
            flat::assign_card(mark, i, i);
        // Counts registrations, so a lone board is selected even if its opening failed. With
        // several, the caller has to choose.
        if (flat::count_cards(mark) == 1)
            GvcMark::selectedCard = 0;
        return GVC_OK;
    });
}

// The second argument is the fallback result. The two counting calls use 0, since a caller would
// take GVC_NOT_READY for a number of cards.
GVC_ONE(free_dll, GVC_NOT_READY, (), ())
GVC_ONE(count_cards, 0, (), ())
GVC_ONE(search_cards, 0, (), ())
GVC_ONE(assign_card, GVC_NOT_READY, (int index, int card), (index, card))
GVC_ONE(remove_card, GVC_NOT_READY, (int card), (card))
GVC_ONE(acquire_card, GVC_NOT_READY, (int card), (card))
GVC_ONE(release_card, GVC_NOT_READY, (int card), (card))
GVC_ONE(select_card, GVC_NOT_READY, (int card), (card))
GVC_PAIR(get_last_error, GVC_NOT_READY, (), ())
GVC_PAIR(reset_error, GVC_NOT_READY, (int code), (code))
GVC_PAIR(get_serial_number, GVC_NOT_READY, (char *buf, int size), (buf, size))
