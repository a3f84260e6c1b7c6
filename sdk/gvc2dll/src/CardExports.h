#pragma once

// The card-management operations the network exports share with the USB ones.

#include "transfer/TransferRecords.h"

class GvcMark;

namespace flat {

// Registers card with a copy of dev, makes its card object and worker unless the number still
// has them, and opens it; the opening's result.
int registerCard(GvcMark &m, int card, const DevPar &dev);
int acquire_card(GvcMark &m, int card);
int release_card(GvcMark &m, int card);
int countNetworkCards(GvcMark &m);

} // namespace flat
