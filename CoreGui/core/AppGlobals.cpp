#include "core/AppGlobals.h"

#include "core/Core_Docs.h"

// Built in this order and destroyed in the reverse one: nothing in AppGlobals's construction
// reads the documentation service.
Core_Docs coreDocs;
AppGlobals appGlobals;
