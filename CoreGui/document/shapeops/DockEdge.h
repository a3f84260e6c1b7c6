#pragma once
// One straight edge facing one of the four axis sides, and the height-balanced search tree of
// such edges that the docking command slides shapes against. Tree nodes are the edges
// themselves, threaded in key order through prev/next; a node owns its two subtrees, so
// deleting the root frees the tree. One tree lives for one docking command.

#include "core/geometry/Point2.h"

#include <QList>

#include <cstdint>

class DockEdge
{
public:
    // Which way an edge faces.
    enum : int32_t {
        FacesPlusX = 0,
        FacesMinusX = 1,
        FacesPlusY = 2,
        FacesMinusY = 3,
    };
    // The distance freeDistanceOfEdges reports when no edge found one.
    static constexpr float kNoDistance = 3.4028235e38f;

    // The ends are ordered along the edge's span: by y for sides 0 and 1, by x for 2 and 3.
    DockEdge(Point2 a, Point2 b, int32_t side);
    ~DockEdge();

    DockEdge(const DockEdge &) = delete;
    DockEdge &operator=(const DockEdge &) = delete;

    // Inserts edge into the subtree rooted here and returns that subtree's new root. Equal
    // keys go left; the threaded list takes the edge in its place in key order.
    DockEdge *insert(DockEdge *edge);
    // Height of the left subtree minus that of the right.
    int balance() const;

    // The far end along the edge (y1 for sides 0 and 1, x1 for 2 and 3) and the near one.
    float key() const;
    float spanStart() const;
    // Whether other's span overlaps this edge's, strictly unless this edge is `touching`.
    bool overlapsSpan(const DockEdge &other) const;
    // The first node in key order, from here down, whose span overlaps the moving edge's.
    DockEdge *firstOverlapping(const DockEdge &moving);

    // On the root: how far the moving edge can travel (towards the side the tree's edges
    // face) before it meets an edge that overlaps its span and does not lie behind it.
    // False, *distance untouched, when there is none.
    bool freeDistance(const DockEdge &moving, float *distance) const;
    // The smallest free distance over the list; false and kNoDistance when none is found.
    bool freeDistanceOfEdges(const QList<DockEdge *> &moving, float *distance) const;

    void translate(Point2 offset);

    float x0, y0, x1, y1;
    DockEdge *left = nullptr;  // owned
    DockEdge *right = nullptr; // owned
    DockEdge *prev = nullptr;  // in key order, through the whole tree
    DockEdge *next = nullptr;
    bool touching = false;     // spans that only touch overlap (the work-area wall)
    int32_t side;

    // Kept by insert and the rotations, so balancing needs no walk of the subtrees.
    int32_t height = 1;
    float lowestStart; // the smallest spanStart in this subtree

private:
    void update();
    DockEdge *rotateLeft();
    DockEdge *rotateRight();
    // Whether this edge lies wholly behind the moving one (an edge of another side: always).
    bool liesBehind(const DockEdge &moving) const;
};

// 1 + the larger height of the two subtrees; 0 for no tree.
int treeHeight(const DockEdge *edge);
