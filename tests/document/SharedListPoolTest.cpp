/*
 * Path shapes put their primitive and vertex lists into pools, and the tests count pool entries
 * and compare storage to see when a copy is shared, kept or dropped. Lists are keyed by a digest
 * of their content, so equal lists meet in one entry, which lasts until its last user is destroyed
 * or releases it. A list holds a plain pointer to its pool, so each test declares the pool or
 * document before the paths, which are then destroyed first. Other tests look up lists by file id
 * and number them for saving.
 */
#include "document/SharedListPool.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The size reaches only the vertex coordinates, never the indices, so squares of different sizes
// have equal primitive lists and differ just in their vertices.
std::unique_ptr<PathShape> square(float size)
{
    auto path = std::make_unique<PathShape>();
    path->addLine({0, 0}, {size, 0});
    path->addLine({size, 0}, {size, size});
    path->addLine({size, size}, {0, size});
    path->addLine({0, size}, {0, 0});
    return path;
}

// A document's pair of pools.
struct Pools
{
    SharedListPool prims;
    SharedListPool verts;
    void share(PathShape &p) { SharedListPool::sharePath(p, prims, verts); }
};

TEST(SharedListPool, EqualListsShareOneCopy)
{
    Pools pools;
    auto a = square(1);
    auto b = square(1);
    auto c = square(2);
    pools.share(*a);
    pools.share(*b);
    pools.share(*c);
    EXPECT_EQ(a->prims.pool, &pools.prims);
    EXPECT_EQ(a->verts.pool, &pools.verts);
    // All three squares have the same primitives; only two vertex contents exist.
    EXPECT_EQ(pools.prims.size(), 1);
    EXPECT_EQ(pools.verts.size(), 2);
    EXPECT_TRUE(a->prims.sharesStorageWith(c->prims));
    EXPECT_TRUE(a->verts.sharesStorageWith(b->verts));
    EXPECT_FALSE(a->verts.sharesStorageWith(c->verts));
}

TEST(SharedListPool, EntryGoesWithItsLastUser)
{
    Pools pools;
    auto a = square(1);
    auto b = square(1);
    pools.share(*a);
    pools.share(*b);
    // The key is taken while the path still exists, because the entry is looked up again after
    // both paths are gone.
    const QByteArray key = a->verts.digest();
    ASSERT_TRUE(pools.verts.contains(key));

    a.reset();
    EXPECT_TRUE(pools.verts.contains(key));
    EXPECT_EQ(pools.prims.size(), 1);
    b.reset();
    EXPECT_FALSE(pools.verts.contains(key));
    EXPECT_EQ(pools.verts.size(), 0);
    EXPECT_EQ(pools.prims.size(), 0);
}

TEST(SharedListPool, CloneKeepsTheEntryAlive)
{
    Pools pools;
    auto a = square(3);
    pools.share(*a);
    std::unique_ptr<Shape> copy(a->clone(nullptr));
    // The clone counts as a user of its own: with the source destroyed, the entry stays until the
    // copy goes too.
    a.reset();
    EXPECT_EQ(pools.verts.size(), 1);
    copy.reset();
    EXPECT_EQ(pools.verts.size(), 0);
}

TEST(SharedListPool, ReleaseAfterAnEditLeavesThePoolAlone)
{
    Pools pools;
    auto a = square(1);
    pools.share(*a);
    a->verts[0].vx = 0.5f; // copy on write: the pool's copy is now unused but still keyed
    // The digest follows the edited content, which was never interned, so the lookup misses
    // although the old entry is still there.
    EXPECT_FALSE(pools.verts.contains(a->verts.digest()));
    a->verts.release();
    EXPECT_EQ(pools.verts.size(), 1);
    EXPECT_EQ(a->verts.pool, nullptr);
    EXPECT_TRUE(a->verts.isEmpty());
    // Releasing the edited list did not remove the old entry, so the pool has to be emptied
    // explicitly.
    pools.verts.clear();
    EXPECT_EQ(pools.verts.size(), 0);
}

TEST(SharedListPool, PrivateListsAreJustEmptied)
{
    PooledPrimList list;
    list.append({0, 0, 1});
    list.release();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.pool, nullptr);
}

TEST(SharedListPool, ListsByFileIdAreCheckedAgainstTheirUser)
{
    SharedListPool pool;
    PooledPrimList fromFile;
    fromFile.items = {{0, 0, 1}, {0, 1, 2}, {0, 2, 0}};
    fromFile.pool = &pool;
    pool.intern(fromFile, 5);
    pool.intern(fromFile, -1); // no id: nothing recorded
    EXPECT_EQ(pool.hashById.size(), 1);

    PathShape user;
    user.prims = pool.primListById(5);
    EXPECT_EQ(user.prims.pool, &pool);
    EXPECT_TRUE(user.prims.sharesStorageWith(fromFile));
    // The path that names the list by id has only two vertices: index 2 is out of range.
    user.verts.append(PathVertex::at({0, 0}));
    user.verts.append(PathVertex::at({1, 0}));
    EXPECT_FALSE(user.hasValidIndices());
    user.verts.append(PathVertex::at({1, 1}));
    EXPECT_TRUE(user.hasValidIndices());

    const PooledPrimList unknown = pool.primListById(6);
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_EQ(unknown.pool, nullptr);
    // Id 5 was recorded for a primitive list, so asking for it as vertices gives an empty list
    // instead of the wrong type.
    const PooledVertexList wrongType = pool.vertexListById(5);
    EXPECT_TRUE(wrongType.isEmpty());
    fromFile.release();
}

TEST(SharedListPool, NumbersListsForSaving)
{
    SharedListPool pool;
    // The x values 0, 1 and 2 make the contents differ; equal lists would merge into one entry and
    // get one number.
    QList<PooledVertexList> lists(3);
    for (int i = 0; i < 3; ++i) {
        lists[i].append(PathVertex::at({float(i), 0}));
        lists[i].pool = &pool;
        pool.intern(lists[i], -1);
    }
    pool.numberForSave();
    QList<int32_t> indices;
    for (const PooledVertexList &l : std::as_const(lists))
        indices.append(pool.savedIndexOf(l.digest()));
    // Sorting leaves the order of numbering open: the numbers must just be 0 to 2 without gaps or
    // repeats.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, QList<int32_t>({0, 1, 2}));
    EXPECT_EQ(pool.savedIndexOf(QByteArray(16, 'x')), -1);
    for (PooledVertexList &l : lists)
        l.release();
    EXPECT_EQ(pool.size(), 0);
}

TEST(SharedListPool, PathSharesThroughTheDocumentItIsGiven)
{
    LaserDocument sharing;
    sharing.shareGeometry = true;
    auto a = square(1);
    auto b = square(1);
    a->shareGeometry(sharing);
    b->shareGeometry(sharing);
    EXPECT_TRUE(a->verts.sharesStorageWith(b->verts));
    EXPECT_EQ(a->verts.pool, &sharing.vertexPool);

    // A document that keeps its paths' lists apart leaves them private.
    LaserDocument apart;
    auto c = square(1);
    c->shareGeometry(apart);
    EXPECT_EQ(c->verts.pool, nullptr);
    a.reset();
    b.reset();
    EXPECT_EQ(sharing.vertexPool.size(), 0);
}

} // namespace
