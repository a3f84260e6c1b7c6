#pragma once

// The card's worker thread: it sleeps on the card's condition variable until a list is handed
// over, runs it holding the card's mutex, and ends when asked to stop. Started when a card is
// registered; stopped by release_card and free_dll, which set the stop request before the
// wake-up so the worker cannot go back to sleep.

#include <memory>

class CardMarker;

namespace flat {

// Starts the card's worker unless it has one.
void startListWorker(const std::shared_ptr<CardMarker> &card);
// Clears pause and loop mode, sets the stop flag, stops and joins the worker, and drops it.
void stopListWorker(CardMarker &card);

} // namespace flat
