#pragma once
// The program's own doubly linked list whose links live inside the listed objects.
// Inserting and removing only rewrite links, so a node can move between lists without
// being copied. An owning list deletes the nodes still linked in it when it is destroyed.

#include <cstdint>

class MinNode
{
public:
    MinNode() = default;
    MinNode(const MinNode &) = delete;
    MinNode &operator=(const MinNode &) = delete;
    // Does not unlink: the owner removes a node from its list before deleting it.
    virtual ~MinNode() = default;

    MinNode *next = nullptr;
    MinNode *prev = nullptr;
};

class MinList
{
public:
    MinList() = default;
    MinList(const MinList &) = delete;
    MinList &operator=(const MinList &) = delete;
    virtual ~MinList();

    // Links node directly after `after`; a null `after` prepends. A null node does nothing.
    void insertAfter(MinNode *after, MinNode *node);
    // Unlinks node and returns it (not deleted); null in, null out.
    MinNode *remove(MinNode *node);
    bool contains(const MinNode *node) const;

    void append(MinNode *node) { insertAfter(tail, node); }
    void prepend(MinNode *node) { insertAfter(nullptr, node); }

    bool ownsNodes = true;
    int32_t count = 0;
    MinNode *head = nullptr;
    MinNode *tail = nullptr;
};
