#pragma once
// Gives the program's font registry exactly the fonts a test adds, for one scope: the fonts
// the registry held before come back when the guard goes.

#include "document/text/FontRegistry.h"

namespace testsupport {

class ScopedFontRegistry
{
public:
    ScopedFontRegistry() : saved(*globalFontRegistry) { *globalFontRegistry = FontRegistry(); }
    ~ScopedFontRegistry() { *globalFontRegistry = saved; }
    ScopedFontRegistry(const ScopedFontRegistry &) = delete;
    ScopedFontRegistry &operator=(const ScopedFontRegistry &) = delete;

    void addFont(const KFFont &entry) { globalFontRegistry->addFont(entry); }
    FontRegistry &registry() { return *globalFontRegistry; }

private:
    FontRegistry saved;
};

} // namespace testsupport
