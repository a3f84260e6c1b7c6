// The guard that owns a new object until it is handed over: its deleter runs exactly once
// while it holds the object, never after release, and a move hands both on. The sanitizer
// build catches a second delete or a leak the counts miss.
#include "utils/functional/guard.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct Counted
{
    int value = 7;
};

// Counts the deleter's calls and deletes for real, so ASan sees every object.
class CountingDeleter : public ::testing::Test
{
protected:
    utils::PointerGuard<Counted> make()
    {
        return utils::PointerGuard<Counted>(new Counted, [this](Counted *p) {
            ++deletes;
            delete p;
        });
    }

    int deletes = 0;
};

} // namespace

TEST_F(CountingDeleter, DestroyedHoldingItDeletesOnce)
{
    {
        auto guard = make();
        EXPECT_EQ(guard->value, 7);
        EXPECT_EQ((*guard).value, 7);
    }
    EXPECT_EQ(deletes, 1);
}

TEST_F(CountingDeleter, DestroyedAfterReleaseDeletesNothing)
{
    Counted *taken = nullptr;
    {
        auto guard = make();
        taken = guard.release();
        EXPECT_EQ(guard.get(), nullptr);
    }
    EXPECT_EQ(deletes, 0);
    ASSERT_NE(taken, nullptr);
    delete taken;
}

TEST_F(CountingDeleter, MoveHandsOverPointerAndDeleter)
{
    {
        auto source = make();
        Counted *held = source.get();
        utils::PointerGuard<Counted> target(std::move(source));
        EXPECT_EQ(source.get(), nullptr);
        EXPECT_EQ(target.get(), held);

        auto other = make();
        other = std::move(target); // deletes other's own object first
        EXPECT_EQ(deletes, 1);
        EXPECT_EQ(other.get(), held);
    }
    EXPECT_EQ(deletes, 2);
}

TEST(PointerGuard, WithoutDeleterOrPointerDeletesNothing)
{
    Counted kept;
    int calls = 0;
    {
        utils::PointerGuard<Counted> noDeleter(&kept, nullptr);
        utils::PointerGuard<Counted> noPointer(nullptr, [&calls](Counted *) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(kept.value, 7);
}

#ifndef NDEBUG
TEST(PointerGuardDeathTest, AccessToAnEmptyGuardAsserts)
{
    utils::PointerGuard<Counted> empty;
    EXPECT_DEATH((void)empty->value, "nullptr != m_pointer");
}
#endif
