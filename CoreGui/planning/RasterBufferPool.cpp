#include "planning/RasterBufferPool.h"

#include "document/shapes/PathShape.h"

#include <algorithm>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

template <typename T>
qsizetype bytesOf(const QList<T> &list)
{
    return list.capacity() * qsizetype(sizeof(T));
}

// The smallest kept list with room for need items that needs at least 1 / kFitDivisor of it;
// moved into target (emptied) when there is one.
template <typename T>
bool takeFitting(std::vector<QList<T>> &kept, QList<T> &target, qsizetype need)
{
    auto best = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        const qsizetype room = it->capacity();
        if (room < need || room / RasterBufferPool::kFitDivisor > need)
            continue;
        if (best == kept.end() || room < best->capacity())
            best = it;
    }
    if (best == kept.end())
        return false;
    target = std::move(*best);
    kept.erase(best);
    return true;
}

// Keeps list when it is large and its own; the smallest kept one goes when there are too many.
template <typename T>
void keep(std::vector<QList<T>> &kept, QList<T> &list)
{
    if (!list.isDetached() || bytesOf(list) < RasterBufferPool::kMinPooledBytes)
        return;
    list.clear(); // an unshared list keeps its capacity
    kept.push_back(std::move(list));
    list = QList<T>();
    std::sort(kept.begin(), kept.end(),
              [](const QList<T> &a, const QList<T> &b) { return a.capacity() > b.capacity(); });
    if (kept.size() > RasterBufferPool::kMaxKeptPerKind)
        kept.resize(RasterBufferPool::kMaxKeptPerKind);
}

// Asks for large pages on storage the list has just been given and not yet written. A photo's
// output lists are hundreds of megabytes written once from front to back; faulting them in
// 4 KiB pages costs several times the writing itself. Only the advice changes: the contents,
// the capacity and the list's use are as before, and where the system gives no large pages the
// call does nothing.
template <typename T>
void adviseLargePages(const QList<T> &list)
{
#ifdef __linux__
    const qsizetype bytes = bytesOf(list);
    if (bytes < RasterBufferPool::kLargePageAdviceBytes)
        return;
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Whole pages inside the list's own allocation only.
    const auto begin = reinterpret_cast<uintptr_t>(list.constData());
    const uintptr_t first = (begin + page - 1) & ~(page - 1);
    const uintptr_t last = (begin + uintptr_t(bytes)) & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)list;
#endif
}

// Reserves room for need items; storage newly allocated for it gets the large-page advice.
template <typename T>
void reserveFresh(QList<T> &list, qsizetype need)
{
    const T *before = list.constData();
    const qsizetype roomBefore = list.capacity();
    list.reserve(need);
    // A new allocation from reserve() starts its items at the front of the block, so the
    // block is [constData(), constData() + capacity()).
    if (list.capacity() != roomBefore || list.constData() != before)
        adviseLargePages(list);
}

} // namespace

RasterBufferPool &RasterBufferPool::instance()
{
    static RasterBufferPool pool;
    return pool;
}

RasterBufferPool::RasterBufferPool()
{
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, [this] { release(); });
}

void RasterBufferPool::reserve(PathShape &path, qsizetype vertices, qsizetype prims)
{
    QList<PathVertex> &v = path.verts.items;
    QList<PathPrimitive> &p = path.prims.items;
    if (v.isEmpty() && path.verts.pool == nullptr)
        takeFitting(vertexLists, v, vertices);
    if (p.isEmpty() && path.prims.pool == nullptr)
        takeFitting(primLists, p, prims);
    reserveFresh(v, vertices);
    reserveFresh(p, prims);
    touched();
}

void RasterBufferPool::recycle(PathShape &path)
{
    if (!(path.plannerFlags & PathShape::rasterScanOutput) || path.verts.pool || path.prims.pool)
        return;
    keep(vertexLists, path.verts.items);
    keep(primLists, path.prims.items);
    touched();
}

void RasterBufferPool::release()
{
    idle.stop();
    vertexLists.clear();
    vertexLists.shrink_to_fit();
    primLists.clear();
    primLists.shrink_to_fit();
}

qsizetype RasterBufferPool::heldBytes() const
{
    qsizetype total = 0;
    for (const auto &l : vertexLists)
        total += bytesOf(l);
    for (const auto &l : primLists)
        total += bytesOf(l);
    return total;
}

void RasterBufferPool::touched()
{
    if (keptLists() > 0)
        idle.start(idleReleaseMs);
    else
        idle.stop();
}
