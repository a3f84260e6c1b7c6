/*
 * Checks a doubly linked list whose nodes carry their own links. expectListIs compares a list with
 * the expected node order, for hand-written edge cases and for a long random run that repeats each
 * change in a vector. Where nodes live on the stack or in a vector, ownsNodes is switched off so
 * that the list does not delete them.
 */
#include "core/MinList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Notes its id when destroyed, so the order of deletion can be read from the vector. The vector
// must outlive the node; null turns the notes off.
struct TrackedNode : MinNode {
    TrackedNode(int id, std::vector<int> *deleted) : id(id), deleted(deleted) {}
    ~TrackedNode() override
    {
        if (deleted)
            deleted->push_back(id);
    }
    int id;
    std::vector<int> *deleted;
};

// Walks the list both ways and checks every invariant against the expected order.
void expectListIs(const MinList &list, const std::vector<MinNode *> &expected)
{
    ASSERT_EQ(list.count, static_cast<int32_t>(expected.size()));
    if (expected.empty()) {
        EXPECT_EQ(list.head, nullptr);
        EXPECT_EQ(list.tail, nullptr);
        return;
    }
    EXPECT_EQ(list.head, expected.front());
    EXPECT_EQ(list.tail, expected.back());
    EXPECT_EQ(list.head->prev, nullptr);
    EXPECT_EQ(list.tail->next, nullptr);
    size_t i = 0;
    for (MinNode *n = list.head; n; n = n->next, ++i) {
        // Ends the walk when the chain is longer than expected or closes into a circle, before
        // expected is read out of range.
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(n, expected[i]);
        if (n->next) {
            EXPECT_EQ(n->next->prev, n);
        }
    }
    // Catches a chain that ends early although count is right.
    EXPECT_EQ(i, expected.size());
}

} // namespace

TEST(MinList, InsertAfterEdgeCases)
{
    MinList list;
    list.ownsNodes = false;
    MinNode a, b, c;

    // A null position means the front; in an empty list the node becomes both head and tail.
    list.insertAfter(nullptr, &a);
    expectListIs(list, {&a});
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(a.prev, nullptr);

    list.insertAfter(nullptr, &b); // prepend keeps the tail
    expectListIs(list, {&b, &a});
    EXPECT_EQ(a.prev, &b);

    list.insertAfter(list.tail, &c); // append
    expectListIs(list, {&b, &a, &c});

    list.insertAfter(&a, nullptr);
    EXPECT_EQ(list.count, 3);
}

TEST(MinList, RemoveEdgeCases)
{
    MinList list;
    list.ownsNodes = false;
    MinNode a, b;

    EXPECT_EQ(list.remove(nullptr), nullptr);
    // The head of an empty list is null, so a loop that keeps removing the head can stop on the
    // null result.
    EXPECT_EQ(list.remove(list.head), nullptr); // pop-front on an empty list
    EXPECT_EQ(list.count, 0);

    list.append(&a);
    EXPECT_EQ(list.remove(&a), &a);
    expectListIs(list, {});
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(a.prev, nullptr);
    EXPECT_FALSE(list.contains(&a));

    list.append(&a);
    list.append(&b);
    EXPECT_EQ(list.remove(nullptr), nullptr);
    EXPECT_EQ(list.count, 2);
    EXPECT_TRUE(list.contains(&b));
    list.remove(&b);
    EXPECT_FALSE(list.contains(&b));
    expectListIs(list, {&a});
}

TEST(MinList, RandomInsertRemoveKeepsLinksConsistent)
{
    // A fixed seed repeats the same steps in each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    std::vector<MinNode> pool(64);
    std::vector<MinNode *> model; // expected order
    MinList list;
    list.ownsNodes = false;

    for (int step = 0; step < 5000; ++step) {
        std::vector<MinNode *> unlinked;
        for (MinNode &n : pool) {
            if (std::find(model.begin(), model.end(), &n) == model.end())
                unlinked.push_back(&n);
        }
        // An empty model forces an insert and a full one, with all 64 nodes linked, forces a
        // removal. That also keeps both sizes used as divisors below above zero.
        const bool insert = model.empty() || (!unlinked.empty() && rng() % 2 == 0);
        if (insert) {
            MinNode *node = unlinked[rng() % unlinked.size()];
            // The range includes the end: with three nodes, 0 prepends and 3 inserts after
            // model[2], which appends.
            const size_t pos = rng() % (model.size() + 1); // 0 = prepend
            MinNode *after = pos == 0 ? nullptr : model[pos - 1];
            list.insertAfter(after, node);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(pos), node);
        } else {
            const size_t pos = rng() % model.size();
            EXPECT_EQ(list.remove(model[pos]), model[pos]);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(pos));
        }
        expectListIs(list, model);
        // An ASSERT inside expectListIs leaves only that helper, so the test itself has to stop at
        // the first bad step.
        if (HasFailure())
            return;
    }
    // Drains from the head and ends only when remove gives null for the emptied list.
    while (list.remove(list.head)) {
    }
}

TEST(MinList, OwningListDeletesHeadFirstAndNonOwningDeletesNone)
{
    std::vector<int> deleted;
    {
        MinList list;
        for (int id = 1; id <= 3; ++id)
            list.append(new TrackedNode(id, &deleted));
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));

    deleted.clear();
    TrackedNode a(1, nullptr), b(2, nullptr);
    {
        MinList list;
        list.ownsNodes = false;
        list.append(&a);
        list.append(&b);
    }
    EXPECT_TRUE(deleted.empty());
}
