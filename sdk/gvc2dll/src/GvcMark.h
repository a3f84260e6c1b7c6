#pragma once

// The flat interface's one card registry: the registered boards, the network search results,
// the listed USB boards, the card objects and the list-building position shared by every
// card. Made by init_dll and deleted by free_dll; not locked (set-up, registration and list
// filling come from one thread at a time).

#include "transfer/TransferRecords.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>

class CardMarker;

class GvcMark
{
public:
    GvcMark();
    virtual ~GvcMark();
    GvcMark(const GvcMark &) = delete;
    GvcMark &operator=(const GvcMark &) = delete;

    bool isRegistered(int card) const;
    // The registered record; null when the card is not registered.
    DevPar *registration(int card);
    // The card object; null when the number has none.
    CardMarker *marker(int card) const;
    std::shared_ptr<CardMarker> sharedMarker(int card) const;

    std::map<std::uint32_t, DevPar> cards;
    std::map<std::string, DevPar> searchResults;
    std::map<std::string, DevPar> usbDevices;
    std::map<std::uint32_t, std::shared_ptr<CardMarker>> markers;
    // The list-building position in mm: every card's marks and jumps read and move it.
    double position[2] = {0.0, 0.0};

    // The process-wide registry, null while the library is not set up.
    static GvcMark *instance;
    // The card the plain forms act on; -1 when the library is loaded and after free_dll.
    static int selectedCard;
};

// The n-th entry of a map in key order; null for an index out of range.
template <typename Map>
typename Map::mapped_type *nthEntry(Map &map, long long index)
{
    if (index < 0 || index >= static_cast<long long>(map.size()))
        return nullptr;
    auto it = map.begin();
    std::advance(it, index);
    return &it->second;
}
