/*
 * Fills and empties one table of function pointers by looking up names in a library loaded at run
 * time. The name array and the walk over the table expand the same entry list, which keeps the nth
 * name with the nth pointer. The library handle is stored only after a complete lookup, so it also
 * marks the table as in use.
 */
#include "laser/galvo/GvcBinding.h"

#include "platform/DynamicLibrary.h"

#include <QDebug>

#include <iterator>

namespace {

// Names in lookup order.
const char *const kEntryNames[] = {
#define GVC_NAME_ONE(name, params, args) #name,
#define GVC_NAME_TWIN(name, params, args) #name, "n_" #name,
    GVC_FLAT_ENTRIES(GVC_NAME_ONE, GVC_NAME_TWIN)
#undef GVC_NAME_ONE
#undef GVC_NAME_TWIN
};

constexpr int kEntryCount = static_cast<int>(std::size(kEntryNames));
static_assert(kEntryCount == 186, "the flat interface binds 186 entries");

// Each entry as the untyped function pointer it is stored in, in the names' order.
template <typename F>
void (**untyped(F &entry))()
{
    // Casting the pointer's address lets one lookup routine fill entries of different signatures.
    return reinterpret_cast<void (**)()>(&entry);
}

void forEachEntry(GvcBinding &b, void (*visit)(const char *, void (**)(), void *), void *context)
{
    int i = 0;
// Visits must use up names in the array's order, plain form before n_ form.
#define GVC_VISIT_ONE(name, params, args) visit(kEntryNames[i++], untyped(b.name), context);
#define GVC_VISIT_TWIN(name, params, args) \
    visit(kEntryNames[i++], untyped(b.name), context); \
    visit(kEntryNames[i++], untyped(b.n_##name), context);
    GVC_FLAT_ENTRIES(GVC_VISIT_ONE, GVC_VISIT_TWIN)
#undef GVC_VISIT_ONE
#undef GVC_VISIT_TWIN
}

void clearEntries(GvcBinding &b)
{
    forEachEntry(
        b, [](const char *, void (**entry)(), void *) { *entry = nullptr; }, nullptr);
}

} // namespace

// Defined here because unique_ptr needs the complete DynamicLibrary type to delete it.
GvcBinding::GvcBinding() = default;
GvcBinding::~GvcBinding() = default;

GvcBinding &gvcBinding()
{
    static GvcBinding binding;
    return binding;
}

int gvcEntryCount()
{
    return kEntryCount;
}

const char *gvcEntryName(int index)
{
    return index >= 0 && index < kEntryCount ? kEntryNames[index] : nullptr;
}

int loadGvcLibrary()
{
    return loadGvcLibrary(DynamicLibrary::besideProgram(QStringLiteral(GVC_LIBRARY_FILE)));
}

int loadGvcLibrary(const QString &fileName)
{
    GvcBinding &b = gvcBinding();
    // A second load is refused and not counted, so a single free empties the table for its users.
    if (b.module)
        return kGvcAlreadyLoaded;

    auto library = std::make_unique<DynamicLibrary>();
    if (!library->load(fileName)) {
        qWarning().noquote() << "GVC: cannot load" << fileName << "-" << library->errorString();
        return kGvcLoadFailed;
    }

    // A library without one of the names is not the one this program was built for: no entry
    // is left null for a caller to jump through.
    struct Lookup
    {
        DynamicLibrary *library;
        const char *missing = nullptr;
    } lookup{library.get()};
    forEachEntry(
        b,
        [](const char *name, void (**entry)(), void *context) {
            auto *l = static_cast<Lookup *>(context);
            *entry = l->library->symbol(name);
            if (!*entry && !l->missing)
                l->missing = name;
        },
        &lookup);
    if (lookup.missing) {
        qWarning().noquote() << "GVC:" << fileName << "does not export" << lookup.missing;
        // Entries found before the missing one still point into a library that the local owner
        // gives up on return.
        clearEntries(b);
        return kGvcLoadFailed;
    }
    b.module = std::move(library);
    return kGvcLoaded;
}

void freeGvcLibrary()
{
    GvcBinding &b = gvcBinding();
    if (!b.module)
        return;
    // Cleared before the handle goes, so that no entry outlasts the library.
    clearEntries(b);
    b.module.reset();
}
