#pragma once
// Tests over a tree of shapes that decide which selection commands are enabled, and the order
// of the Distribute command. Stateless free functions.

class GroupShape;
class Shape;

// True when some descendant of the group that is not itself a group is closed, searched in
// child order; false for an empty group.
bool groupContainsClosedShape(const GroupShape &group);

// A group: every child passes (an empty group does). Any other shape: it has an outline path
// and that path is closed.
bool allOutlinesClosed(Shape &shape);

// One shape of the Distribute command with the key it is ordered by.
struct DistributeEntry
{
    Shape *shape = nullptr; // not owned
    float key = 0.0f;
};

// Ascending key order; equal keys compare as not less, so a stable sort keeps their order.
bool distributeKeyLess(const DistributeEntry &a, const DistributeEntry &b);
