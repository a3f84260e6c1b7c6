/*
 * Looks cards up in two independent maps, so a number can be registered without having a card
 * object, and the reverse.
 */
#include "GvcMark.h"

#include "CardMarker.h"

GvcMark *GvcMark::instance = nullptr;
int GvcMark::selectedCard = -1;

GvcMark::GvcMark() = default;
GvcMark::~GvcMark() = default;

bool GvcMark::isRegistered(int card) const
{
    return cards.count(static_cast<std::uint32_t>(card)) != 0;
}

DevPar *GvcMark::registration(int card)
{
    auto it = cards.find(static_cast<std::uint32_t>(card));
    return it == cards.end() ? nullptr : &it->second;
}

CardMarker *GvcMark::marker(int card) const
{
    auto it = markers.find(static_cast<std::uint32_t>(card));
    return it == markers.end() ? nullptr : it->second.get();
}

std::shared_ptr<CardMarker> GvcMark::sharedMarker(int card) const
{
    // Returning a copy of the shared pointer keeps the card object alive even after its map entry
    // is erased.
    auto it = markers.find(static_cast<std::uint32_t>(card));
    return it == markers.end() ? nullptr : it->second;
}
