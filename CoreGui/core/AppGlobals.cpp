#include "core/AppGlobals.h"

AppGlobals appGlobals;
