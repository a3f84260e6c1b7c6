/*
 * Interns path lists in two maps, digest to pooled copy, each paired with an index from a copy's
 * first element address back to its map entry. Lookups by list try the address first and take the
 * digest only when the storage is not shared. During a load, ids lead to digests in hashById and
 * from there to entries. Before a save, numberForSave has to run so that savedIndexOf has numbers
 * to return. Map and index change together, because the index holds bare pointers into the map's
 * nodes.
 */
#include "document/SharedListPool.h"

#include "document/shapes/PathShape.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

// These specialisations stand ahead of the templates that call them, as C++ wants a specialisation
// declared before its first use would instantiate it.
template <>
SharedListPool::StorageIndex<PathPrimitive> &SharedListPool::storageIndex<PathPrimitive>()
{
    return primsByStorage;
}

template <>
SharedListPool::StorageIndex<PathVertex> &SharedListPool::storageIndex<PathVertex>()
{
    return vertsByStorage;
}

template <>
const SharedListPool::StorageIndex<PathPrimitive> &SharedListPool::storageIndex<PathPrimitive>() const
{
    return primsByStorage;
}

template <>
const SharedListPool::StorageIndex<PathVertex> &SharedListPool::storageIndex<PathVertex>() const
{
    return vertsByStorage;
}

template <typename T>
typename SharedListPool::EntryMap<T>::value_type *SharedListPool::sharedEntry(const QList<T> &items) const
{
    // Empty lists are never entered in the index, so they are always found by digest.
    if (items.isEmpty())
        return nullptr;
    const StorageIndex<T> &index = storageIndex<T>();
    const auto s = index.find(items.constData());
    if (s == index.end())
        return nullptr;
    auto *entry = s->second;
    // A matching address alone is not enough: the list must also report that it shares the entry's
    // data.
    return entry->second.items.isSharedWith(items) ? entry : nullptr;
}

template <typename List, typename T>
bool SharedListPool::internInto(EntryMap<T> &lists, List &list, int32_t id)
{
    // Already holding the pooled copy: nothing to hash or to take over.
    if (const auto *known = sharedEntry(list.items)) {
        // The entry's key serves as the digest, so recording the id costs no hashing.
        if (id >= 0)
            hashById.insert(id, known->first);
        return true;
    }
    return internWithDigest(lists, list, id, list.digest());
}

template <typename List, typename T>
bool SharedListPool::internWithDigest(EntryMap<T> &lists, List &list, int32_t id, const QByteArray &key)
{
    // The new entry shares the list's storage instead of copying elements. If the key exists,
    // try_emplace leaves that entry alone and the list swaps its own storage for the pooled one.
    // Equal digests count as equal content; the elements are not compared. Only a new, non-empty
    // copy gets an index entry.
    const auto [it, added] = lists.try_emplace(key, Entry<T>{list.items, -1});
    if (!added)
        list.items = it->second.items;
    else if (!it->second.items.isEmpty())
        storageIndex<T>()[it->second.items.constData()] = &*it;
    if (id >= 0)
        hashById.insert(id, key);
    return true;
}

// Skips the address lookup, which could not succeed for storage that no pooled copy shares.
bool SharedListPool::internDigested(PooledPrimList &list, int32_t id, const QByteArray &digest)
{
    return internWithDigest(primLists, list, id, digest);
}

bool SharedListPool::internDigested(PooledVertexList &list, int32_t id, const QByteArray &digest)
{
    return internWithDigest(vertexLists, list, id, digest);
}

bool SharedListPool::intern(PooledPrimList &list, int32_t id)
{
    return internInto(primLists, list, id);
}

bool SharedListPool::intern(PooledVertexList &list, int32_t id)
{
    return internInto(vertexLists, list, id);
}

// Goes from id to digest to entry. Either step failing returns the list as constructed, with no
// pool set here.
template <typename List, typename T>
List SharedListPool::byId(const EntryMap<T> &lists, int32_t id) const
{
    List out;
    const auto h = hashById.constFind(id);
    if (h == hashById.constEnd())
        return out;
    const auto it = lists.find(*h);
    if (it == lists.end())
        return out;
    // Shares the storage, so the entry counts as used for as long as the returned list keeps it.
    out.items = it->second.items;
    // The lookup is const, but the list holds a non-const pool pointer, hence the cast.
    out.pool = const_cast<SharedListPool *>(this);
    return out;
}

PooledPrimList SharedListPool::primListById(int32_t id) const
{
    return byId<PooledPrimList>(primLists, id);
}

PooledVertexList SharedListPool::vertexListById(int32_t id) const
{
    return byId<PooledVertexList>(vertexLists, id);
}

template <typename T>
void SharedListPool::numberInDigestOrder(EntryMap<T> &lists, int32_t &next)
{
    // The file's list ids follow the digests' byte order, whatever order the hash keeps.
    // Digests are 16 bytes: their two halves read big-endian order them as the bytes do,
    // without chasing every key's storage in each comparison.
    struct Item
    {
        uint64_t high;
        uint64_t low;
        typename EntryMap<T>::value_type *entry;
    };
    constexpr qsizetype kDigestBytes = 16;
    std::vector<Item> items;
    items.reserve(lists.size());
    bool allDigests = true;
    for (auto &entry : lists) {
        Item item{0, 0, &entry};
        if (entry.first.size() == kDigestBytes) {
            // Big-endian keeps the byte order: first bytes 00 01 and 01 00 rank as 1 before 256,
            // while little-endian would rank them 256 and 1.
            item.high = qFromBigEndian<uint64_t>(entry.first.constData());
            item.low = qFromBigEndian<uint64_t>(entry.first.constData() + 8);
        } else {
            allDigests = false;
        }
        items.push_back(item);
    }
    // A key of another length has no valid halves, so a single one sends the whole sort to full
    // key comparison.
    if (allDigests) {
        std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        });
    } else {
        std::sort(items.begin(), items.end(),
                  [](const Item &a, const Item &b) { return a.entry->first < b.entry->first; });
    }
    for (const Item &item : items)
        item.entry->second.savedIndex = next++;
}

void SharedListPool::numberForSave()
{
    // One counter runs through both maps, so an index is unique across them: three prim lists and
    // two vertex lists get 0 to 2 and 3 to 4. Lists interned afterwards hold -1 until the next
    // numbering.
    int32_t next = 0;
    numberInDigestOrder(primLists, next);
    numberInDigestOrder(vertexLists, next);
}

int32_t SharedListPool::savedIndexOf(const PooledPrimList &list) const
{
    // Prim lists are looked up first by digest, so the entry answers for itself.
    if (const auto *known = sharedEntry(list.items))
        return known->second.savedIndex;
    return savedIndexOf(list.digest());
}

int32_t SharedListPool::savedIndexOf(const PooledVertexList &list) const
{
    if (const auto *known = sharedEntry(list.items)) {
        // A prim list of the same digest would answer first; a pool of vertex lists has none.
        return primLists.empty() ? known->second.savedIndex : savedIndexOf(known->first);
    }
    return savedIndexOf(list.digest());
}

// Prim lists win when both maps hold the digest. An entry that has not been numbered yet gives -1
// too, just like an unknown digest.
int32_t SharedListPool::savedIndexOf(const QByteArray &digest) const
{
    if (const auto it = primLists.find(digest); it != primLists.end())
        return it->second.savedIndex;
    if (const auto it = vertexLists.find(digest); it != vertexLists.end())
        return it->second.savedIndex;
    return -1;
}

void SharedListPool::clear()
{
    primLists.clear();
    vertexLists.clear();
    // The index pointers lead into the maps just emptied, so they must go as well.
    primsByStorage.clear();
    vertsByStorage.clear();
    hashById.clear();
}

template <typename T>
void SharedListPool::dropFrom(EntryMap<T> &lists, const QByteArray &digest)
{
    const auto it = lists.find(digest);
    // Only the pool's own reference left: no path uses this content any more. Empty lists
    // share no storage, so their entry has no users to wait for.
    if (it != lists.end() && (it->second.items.isEmpty() || it->second.items.isDetached())) {
        // The index entry goes first, while the copy can still supply its address. Left behind, it
        // would point at a freed node, and a later list could be allocated at the same address.
        if (!it->second.items.isEmpty())
            storageIndex<T>().erase(it->second.items.constData());
        lists.erase(it);
    }
}

// The unnamed pointer only selects the overload, and with it the map; its value is not used.
void SharedListPool::dropIfUnused(const QByteArray &digest, const PooledPrimList *)
{
    dropFrom(primLists, digest);
}

void SharedListPool::dropIfUnused(const QByteArray &digest, const PooledVertexList *)
{
    dropFrom(vertexLists, digest);
}

void SharedListPool::sharePath(PathShape &path, SharedListPool &primPool, SharedListPool &vertexPool)
{
    path.prims.pool = &primPool;
    path.verts.pool = &vertexPool;
    // An id of -1 leaves hashById untouched.
    primPool.intern(path.prims, -1);
    vertexPool.intern(path.verts, -1);
}
