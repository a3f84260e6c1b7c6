#pragma once
// The run-time binding of the galvo SDK's flat interface: one process-wide table of its 186
// entries, looked up by name when a Tarvo device connects. Written only by loadGvcLibrary on
// the GUI thread before the device's worker starts; read without locks afterwards.

#include "laser/galvo/GvcFlatInterface.h"

#include <QString>

#include <memory>

class DynamicLibrary;

struct GvcBinding
{
    // The loaded library; null while nothing is loaded.
    std::unique_ptr<DynamicLibrary> module;

#define GVC_ENTRY_ONE(name, params, args) decltype(&::name) name = nullptr;
#define GVC_ENTRY_TWIN(name, params, args) \
    decltype(&::name) name = nullptr; \
    decltype(&::n_##name) n_##name = nullptr;
    GVC_FLAT_ENTRIES(GVC_ENTRY_ONE, GVC_ENTRY_TWIN)
#undef GVC_ENTRY_ONE
#undef GVC_ENTRY_TWIN

    GvcBinding();
    ~GvcBinding();
};

// The one table.
GvcBinding &gvcBinding();

// The number of entries, and their names in lookup order (each n_ form right after its plain
// form).
int gvcEntryCount();
const char *gvcEntryName(int index);

constexpr int kGvcLoaded = 0;
constexpr int kGvcLoadFailed = -1;   // file missing or unloadable, or a name missing
constexpr int kGvcAlreadyLoaded = -2; // another device holds the library

// Loads the library found beside the program, else on the library path, and binds every
// entry. A failed load leaves nothing bound and may be tried again later.
int loadGvcLibrary();
// The same with the library at `fileName`.
int loadGvcLibrary(const QString &fileName);
// Unloads the library and clears every entry; harmless when nothing is loaded.
void freeGvcLibrary();
