/*
 * Holds edges that face one way in a search tree ordered by the far end of their spans, and finds
 * how far another edge may slide before it meets one of them. insert threads a new node between
 * its neighbours in key order and rotates on the way back up, while update refreshes the height
 * and lowestStart that later steps read. freeDistance uses keys and lowestStart to pass over
 * subtrees and keeps the smallest gap. A tree's nodes must share one side, since keys, spans and
 * gaps are read by it.
 */
#include "document/shapeops/DockEdge.h"

#include "core/geometry/SegmentGap.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool alongY(int32_t side) { return side == DockEdge::FacesPlusX || side == DockEdge::FacesMinusX; }
bool alongX(int32_t side) { return side == DockEdge::FacesPlusY || side == DockEdge::FacesMinusY; }

} // namespace

// Both coordinates swap together, so a slanted edge stays the same segment. With FacesPlusX, ends
// (5, 9) and (5, 2) become y0 = 2 and y1 = 9, so spanStart is 2 and key is 9.
DockEdge::DockEdge(Point2 a, Point2 b, int32_t side) : x0(a.x), y0(a.y), x1(b.x), y1(b.y), side(side)
{
    if ((alongY(side) && y0 > y1) || (alongX(side) && x0 > x1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    lowestStart = spanStart();
}

// Deleting a node inside a tree would leave its parent and its list neighbours pointing at it, so
// deletion starts at the root.
DockEdge::~DockEdge()
{
    delete left;
    delete right;
}

float DockEdge::key() const { return alongX(side) ? x1 : y1; }

float DockEdge::spanStart() const { return alongX(side) ? x0 : y0; }

int treeHeight(const DockEdge *edge) { return edge ? edge->height : 0; }

int DockEdge::balance() const { return treeHeight(left) - treeHeight(right); }

// Reads the children's stored values, so they must be current first: callers work from the bottom
// up.
void DockEdge::update()
{
    height = 1 + std::max(treeHeight(left), treeHeight(right));
    lowestStart = spanStart();
    if (left)
        lowestStart = std::min(lowestStart, left->lowestStart);
    if (right)
        lowestStart = std::min(lowestStart, right->lowestStart);
}

DockEdge *DockEdge::rotateLeft()
{
    DockEdge *r = right;
    right = r->left;
    r->left = this;
    // This node is now r's child, so it is refreshed before r reads its height and lowestStart.
    update();
    r->update();
    return r;
}

DockEdge *DockEdge::rotateRight()
{
    DockEdge *l = left;
    left = l->right;
    l->right = this;
    update();
    l->update();
    return l;
}

DockEdge *DockEdge::insert(DockEdge *edge)
{
    // Keys are compared by this node's side: every edge of a tree faces the same way.
    const float k = alongX(side) ? edge->x1 : edge->y1;
    if (k > key()) {
        if (!right) {
            // The new right child directly follows this node in key order, so it goes between this
            // node and its old successor. Rotations keep that order and need not touch prev or
            // next.
            right = edge;
            edge->prev = this;
            edge->next = next;
            if (next)
                next->prev = edge;
            next = edge;
            update();
            return this;
        }
        right = right->insert(edge);
        update();
        if (balance() < -1) {
            // A key below the right child's went into that child's left part. Turning the child
            // first moves the weight outwards; a left turn alone would just carry the tall part
            // across.
            if (right->key() > k)
                right = right->rotateRight();
            return rotateLeft();
        }
        return this;
    }
    if (!left) {
        left = edge;
        edge->next = this;
        edge->prev = prev;
        if (prev)
            prev->next = edge;
        prev = edge;
        update();
        return this;
    }
    left = left->insert(edge);
    update();
    if (balance() > 1) {
        if (k > left->key())
            left = left->rotateLeft();
        return rotateRight();
    }
    return this;
}

bool DockEdge::overlapsSpan(const DockEdge &o) const
{
    if (alongY(side))
        return (o.y0 < y1 && o.y1 > y0) || (touching && o.y0 <= y1 && o.y1 >= y0);
    if (alongX(side))
        return (o.x0 < x1 && o.x1 > x0) || (touching && o.x0 <= x1 && o.x1 >= x0);
    return false;
}

DockEdge *DockEdge::firstOverlapping(const DockEdge &moving)
{
    DockEdge *n = this;
    while (n) {
        const float reach = alongX(n->side) ? moving.x0 : moving.y0;
        // Left keys are no larger than n's, so once reach passes n's key nothing on the left can
        // overlap. Equality still goes left, for edges marked touching.
        if (n->left && !(reach > n->key())) {
            if (DockEdge *found = n->left->firstOverlapping(moving))
                return found;
        }
        if (n->overlapsSpan(moving))
            return n;
        n = n->right;
    }
    return nullptr;
}

bool DockEdge::liesBehind(const DockEdge &m) const
{
    // Wholly behind the moving edge for the way it travels (against the way this one faces).
    switch (side) {
    case FacesPlusX:
        return std::min(x0, x1) > std::max(m.x0, m.x1);
    // A mover heading for +x at x = 10 has already passed an edge at x = 5, since 5 < 10.
    case FacesMinusX:
        return std::max(x0, x1) < std::min(m.x0, m.x1);
    case FacesPlusY:
        return std::min(y0, y1) > std::max(m.y0, m.y1);
    case FacesMinusY:
        return std::max(y0, y1) < std::min(m.y0, m.y1);
    default:
        return true;
    }
}

bool DockEdge::freeDistance(const DockEdge &moving, float *distance) const
{
    const Point2 m0(moving.x0, moving.y0);
    const Point2 m1(moving.x1, moving.y1);
    const float movingStart = alongX(side) ? moving.x0 : moving.y0;
    const float movingEnd = alongX(side) ? moving.x1 : moving.y1;
    float best = kNoDistance;
    bool found = false;
    // Every node whose span overlaps the moving one's: left subtrees whose keys all lie short
    // of its start and subtrees whose spans all start beyond its end are passed over. The
    // nodes visited are those the walk along the threaded list from firstOverlapping would
    // test, so the answer is the same; the order does not matter for a minimum.
    std::vector<const DockEdge *> stack;
    stack.push_back(this);
    while (!stack.empty()) {
        const DockEdge *n = stack.back();
        stack.pop_back();
        // Strict, so that a subtree starting exactly at movingEnd is still searched for touching
        // edges.
        if (n->lowestStart > movingEnd)
            continue;
        if (n->left && !(movingStart > n->key()))
            stack.push_back(n->left);
        if (n->right)
            stack.push_back(n->right);
        if (!n->overlapsSpan(moving) || n->liesBehind(moving))
            continue;
        const Point2 p0(n->x0, n->y0);
        const Point2 p1(n->x1, n->y1);
        float gap = 0.0f;
        bool ok = false;
        // The gap by the root's side: how far the moving edge is from this one ahead of it.
        switch (side) {
        case FacesPlusX:
            ok = segmentGapX(m0, m1, p0, p1, &gap);
            break;
        case FacesMinusX:
            ok = segmentGapX(p0, p1, m0, m1, &gap);
            break;
        case FacesPlusY:
            ok = segmentGapY(m0, m1, p0, p1, &gap);
            break;
        case FacesMinusY:
            ok = segmentGapY(p0, p1, m0, m1, &gap);
            break;
        default:
            break;
        }
        // A gap of 0 counts, so an edge already in contact gives a distance of 0; negative gaps
        // are dropped.
        if (ok && gap >= 0.0f) {
            found = true;
            best = std::min(best, gap);
        }
    }
    if (found)
        *distance = best;
    return found;
}

bool DockEdge::freeDistanceOfEdges(const QList<DockEdge *> &moving, float *distance) const
{
    float best = kNoDistance;
    bool found = false;
    for (const DockEdge *m : moving) {
        float d = 0.0f;
        if (m && freeDistance(*m, &d)) {
            found = true;
            best = std::min(best, d);
        }
    }
    *distance = best;
    return found;
}

// Moves the ends only: lowestStart and the node's place in a tree stay as they were. freeDistance
// reads a moving edge by its ends alone.
void DockEdge::translate(Point2 offset)
{
    x0 += offset.x;
    x1 += offset.x;
    y0 += offset.y;
    y1 += offset.y;
}
