/*
 * Combines two loaded cut libraries into a third, entry by entry, matching them by link path. A
 * successful open leaves both sources in memory; merge then only reads them and fills a fresh
 * result, so it can run again with another policy without reloading. Beside the result it keeps a
 * map from each result entry to bits telling its origin and how a conflict was settled.
 */
#include "document/library/CutLibraryMerge.h"

#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"

#include <QSet>
#include <QStringList>

CutLibraryMerge::CutLibraryMerge() = default;

CutLibraryMerge::~CutLibraryMerge()
{
    clear();
}

void CutLibraryMerge::clear()
{
    // The keys of status point at entries of result, so the map is emptied before the library they
    // belong to is released.
    status.clear();
    result.reset();
    newLibrary.reset();
    yourLibrary.reset();
}

bool CutLibraryMerge::open(const QString &yours, const QString &theirs)
{
    clear();
    yourLibrary = std::make_unique<CutLibrary>();
    if (!yourLibrary->load(yours))
        return false;
    yourPath = yours;
    newLibrary = std::make_unique<CutLibrary>();
    if (!newLibrary->load(theirs))
        return false;
    newPath = theirs;
    return true;
}

void CutLibraryMerge::merge(int policy)
{
    status.clear();
    // Replaced before the check below, so a call without both libraries leaves an empty result,
    // not a null or stale one.
    result = std::make_unique<CutLibrary>();
    if (!yourLibrary || !newLibrary)
        return;

    const QStringList yourPaths = yourLibrary->linkPaths();
    const QStringList newPaths = newLibrary->linkPaths();
    const QSet<QString> yourPathSet(yourPaths.begin(), yourPaths.end());
    QSet<QString> used;

    auto copy = [&](const CutLibraryEntry *from, uint8_t bits) {
        status[result->addEntryCopy(*from)] = bits;
    };

    // A conflicting entry kept under "material + suffix". When that path is taken the
    // suffix is repeated until the path is free, so the merge always finishes with a
    // path that neither your library nor the result holds yet.
    auto addSuffixed = [&](const CutLibraryEntry *from, const QString &suffix, uint8_t bits) {
        QString material = from->material + suffix;
        QString path = CutLibraryEntry::linkPathFor(material, from->thickness, from->description, from->noThickTitle);
        // Paths found only in the new library are already in used, because conflicts are handled
        // last. If the path for "Oak_New" is taken, "Oak_New_New" is tried next.
        while (yourPathSet.contains(path) || used.contains(path)) {
            material += suffix;
            path = CutLibraryEntry::linkPathFor(material, from->thickness, from->description, from->noThickTitle);
        }
        used.insert(path);
        CutLibraryEntry *added = result->addEntry(material, from->thickness, from->description, from->noThickTitle,
                                                  from->setting, from->locked);
        status[added] = bits;
    };

    for (const QString &path : yourPaths) {
        if (!newLibrary->findEntry(path)) {
            copy(yourLibrary->findEntry(path), FromYours);
            used.insert(path);
        }
    }
    for (const QString &path : newPaths) {
        if (!yourLibrary->findEntry(path)) {
            copy(newLibrary->findEntry(path), FromNew);
            used.insert(path);
        }
    }
    for (const QString &path : yourPaths) {
        const CutLibraryEntry *theirs = newLibrary->findEntry(path);
        if (!theirs)
            continue;
        const CutLibraryEntry *mine = yourLibrary->findEntry(path);
        // Equal settings are no conflict: one copy is kept under any policy, with no conflict bit.
        if (mine->setting.differences(theirs->setting).isEmpty()) {
            copy(mine, FromYours);
            used.insert(path);
            continue;
        }
        // When both entries are locked the new one wins whatever the policy, so neither rename nor
        // KeepOriginal applies. Its status is 2 | 4 = 6.
        if (policy == KeepNew || (mine->locked && theirs->locked)) {
            copy(theirs, FromNew | KeptInConflict);
            used.insert(path);
            continue;
        }
        switch (policy) {
        case RenameNew:
            used.insert(path);
            copy(mine, FromYours);
            // Your entry keeps the shared path with status 1; the new one gets a suffixed material
            // and status 2 | 8 = 10.
            addSuffixed(theirs, QStringLiteral("_New"), FromNew | RenamedInConflict);
            break;
        case KeepOriginal:
            used.insert(path);
            copy(mine, FromYours | KeptInConflict);
            break;
        case RenameOriginal:
            used.insert(path);
            copy(theirs, FromNew);
            addSuffixed(mine, QStringLiteral("_Orig"), FromYours | RenamedInConflict);
            break;
        default:
            break; // an unknown policy leaves the entry out
        }
    }
}
