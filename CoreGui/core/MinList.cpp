#include "core/MinList.h"

MinList::~MinList()
{
    if (!ownsNodes)
        return;
    while (MinNode *node = remove(head))
        delete node;
}

void MinList::insertAfter(MinNode *after, MinNode *node)
{
    if (!node)
        return;
    if (!after) {
        node->prev = nullptr;
        node->next = head;
        if (head)
            head->prev = node;
        head = node;
        if (!tail)
            tail = node;
    } else {
        node->prev = after;
        node->next = after->next;
        if (after->next)
            after->next->prev = node;
        after->next = node;
        if (after == tail)
            tail = node;
    }
    ++count;
}

MinNode *MinList::remove(MinNode *node)
{
    if (!node)
        return nullptr;
    if (node == head)
        head = node->next;
    if (node == tail)
        tail = node->prev;
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
    --count;
    return node;
}

bool MinList::contains(const MinNode *node) const
{
    for (const MinNode *n = head; n; n = n->next) {
        if (n == node)
            return true;
    }
    return false;
}
