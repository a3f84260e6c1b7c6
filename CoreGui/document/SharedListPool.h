#pragma once
// One copy per distinct path list content, keyed by the list's MD5 digest. A document keeps
// two of them (primitive lists and vertex lists); paths whose lists are interned share that
// copy's storage until they write. An entry goes when its last path releases its list.

#include "document/shapes/PooledLists.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <cstring>
#include <unordered_map>

class PathShape;

class SharedListPool
{
public:
    SharedListPool() = default;
    SharedListPool(const SharedListPool &) = delete;
    SharedListPool &operator=(const SharedListPool &) = delete;

    // The list takes the pooled storage of equal content, or becomes the pooled copy of new
    // content. An id of 0 or more records the digest for that project-file list id.
    bool intern(PooledPrimList &list, int32_t id);
    bool intern(PooledVertexList &list, int32_t id);
    // The same for a list in fresh storage of its own (never shared with a pooled copy) whose
    // digest the caller took already, perhaps on another thread.
    bool internDigested(PooledPrimList &list, int32_t id, const QByteArray &digest);
    bool internDigested(PooledVertexList &list, int32_t id, const QByteArray &digest);

    // A shared copy of the list the file named `id`, pool set to this pool; an empty private
    // list when the id or its content is unknown. Check the indices against the user's
    // vertices (PooledPrimList::indicesWithin) before use.
    PooledPrimList primListById(int32_t id) const;
    PooledVertexList vertexListById(int32_t id) const;

    // Numbers the pooled lists 0, 1, 2, ... in digest order, for writing them once each.
    void numberForSave();
    // -1 when the pool holds no list with that digest.
    int32_t savedIndexOf(const QByteArray &digest) const;
    // The saved index of the list's content: found through the storage it shares with the
    // pool's copy when it does, else through its digest.
    int32_t savedIndexOf(const PooledPrimList &list) const;
    int32_t savedIndexOf(const PooledVertexList &list) const;
    void clear();

    // Pooled lists of either element type.
    int size() const { return static_cast<int>(primLists.size() + vertexLists.size()); }
    bool contains(const QByteArray &digest) const
    {
        return primLists.count(digest) != 0 || vertexLists.count(digest) != 0;
    }

    // Called by release after the caller dropped its own reference: frees the entry when the
    // pool's copy is no longer shared with any list.
    void dropIfUnused(const QByteArray &digest, const PooledPrimList *);
    void dropIfUnused(const QByteArray &digest, const PooledVertexList *);

    // Points the path's lists at the two pools and interns them without a file id.
    static void sharePath(PathShape &path, SharedListPool &primPool, SharedListPool &vertexPool);

    QSet<int32_t> writtenIds;           // saved indices already written in full this save
    QHash<int32_t, QByteArray> hashById; // during a load: file list id -> digest

private:
    template <typename T>
    struct Entry
    {
        QList<T> items;
        int32_t savedIndex = -1;
    };
    // The keys are MD5 digests, uniformly spread already: their first bytes are the hash.
    struct DigestHash
    {
        size_t operator()(const QByteArray &digest) const noexcept
        {
            size_t h = 0;
            if (digest.size() >= qsizetype(sizeof h))
                std::memcpy(&h, digest.constData(), sizeof h);
            else
                h = qHash(digest);
            return h;
        }
    };
    template <typename T>
    using EntryMap = std::unordered_map<QByteArray, Entry<T>, DigestHash>;

    // A list sharing the storage of a pooled copy has that copy's content: the pool never
    // writes its copies, and a list writing to shared storage gets storage of its own first.
    // So the first element's address finds the entry without hashing the content again.
    // Nodes of the maps stay where they are until erased, so the index may point at them.
    template <typename T>
    using StorageIndex = std::unordered_map<const T *, typename EntryMap<T>::value_type *>;
    template <typename T>
    StorageIndex<T> &storageIndex();
    template <typename T>
    const StorageIndex<T> &storageIndex() const;
    template <typename T>
    typename EntryMap<T>::value_type *sharedEntry(const QList<T> &items) const;

    template <typename List, typename T>
    bool internInto(EntryMap<T> &lists, List &list, int32_t id);
    template <typename List, typename T>
    bool internWithDigest(EntryMap<T> &lists, List &list, int32_t id, const QByteArray &key);

    template <typename List, typename T>
    List byId(const EntryMap<T> &lists, int32_t id) const;
    template <typename T>
    void dropFrom(EntryMap<T> &lists, const QByteArray &digest);
    // Saved indices from `next` on, in digest order.
    template <typename T>
    static void numberInDigestOrder(EntryMap<T> &lists, int32_t &next);

    EntryMap<PathPrimitive> primLists;
    EntryMap<PathVertex> vertexLists;
    StorageIndex<PathPrimitive> primsByStorage; // first element of a pooled copy -> its entry
    StorageIndex<PathVertex> vertsByStorage;
};
