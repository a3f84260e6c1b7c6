#include "document/SharedListPool.h"

#include "document/shapes/PathShape.h"

template <typename List, typename T>
bool SharedListPool::internInto(std::map<QByteArray, Entry<T>> &lists, List &list, int32_t id)
{
    QByteArray key = list.digest();
    auto it = lists.find(key);
    if (it != lists.end())
        list.items = it->second.items;
    else
        lists.emplace(key, Entry<T>{list.items, -1});
    if (id >= 0)
        hashById.insert(id, key);
    return true;
}

bool SharedListPool::intern(PooledPrimList &list, int32_t id)
{
    return internInto(primLists, list, id);
}

bool SharedListPool::intern(PooledVertexList &list, int32_t id)
{
    return internInto(vertexLists, list, id);
}

template <typename List, typename T>
List SharedListPool::byId(const std::map<QByteArray, Entry<T>> &lists, int32_t id) const
{
    List out;
    const auto h = hashById.constFind(id);
    if (h == hashById.constEnd())
        return out;
    const auto it = lists.find(*h);
    if (it == lists.end())
        return out;
    out.items = it->second.items;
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

void SharedListPool::numberForSave()
{
    int32_t next = 0;
    for (auto &[key, entry] : primLists)
        entry.savedIndex = next++;
    for (auto &[key, entry] : vertexLists)
        entry.savedIndex = next++;
}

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
    hashById.clear();
}

template <typename T>
void SharedListPool::dropFrom(std::map<QByteArray, Entry<T>> &lists, const QByteArray &digest)
{
    const auto it = lists.find(digest);
    // Only the pool's own reference left: no path uses this content any more. Empty lists
    // share no storage, so their entry has no users to wait for.
    if (it != lists.end() && (it->second.items.isEmpty() || it->second.items.isDetached()))
        lists.erase(it);
}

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
    primPool.intern(path.prims, -1);
    vertexPool.intern(path.verts, -1);
}
