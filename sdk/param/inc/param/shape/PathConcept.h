#pragma once

// Polylines at three levels: one path, a group of paths, a list of groups. Each knows its
// extent; paths of the marker kinds carry no geometry of their own and have none.

#include "param/shape/Point2dConcept.h"
#include "param/shape/Rect2dConcept.h"

#include <cstdint>
#include <limits>
#include <vector>

// Kinds of path that mark a place in the sequence rather than draw, so they add no extent.
constexpr std::uint8_t kPathKindNoExtentFirst = 16;
constexpr std::uint8_t kPathKindNoExtentLast = 17;

constexpr std::uint8_t kDefaultPathKind = 1;
constexpr std::uint8_t kDefaultPathsKind = 0;

template <typename P>
struct PathConcept
{
    Rect2dConcept<Point2dConcept<double>> boundingRect() const
    {
        if ((type >= kPathKindNoExtentFirst && type <= kPathKindNoExtentLast) || points.empty())
            return {};
        double minX = std::numeric_limits<double>::max();
        double minY = std::numeric_limits<double>::max();
        double maxX = -std::numeric_limits<double>::max();
        double maxY = -std::numeric_limits<double>::max();
        for (const P &p : points) {
            minX = std::min<double>(minX, p.x);
            minY = std::min<double>(minY, p.y);
            maxX = std::max<double>(maxX, p.x);
            maxY = std::max<double>(maxY, p.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }

    std::vector<P> points;
    std::uint8_t type = kDefaultPathKind;
};

template <typename Path>
struct PathsConcept
{
    Rect2dConcept<Point2dConcept<double>> boundingRect() const
    {
        Rect2dConcept<Point2dConcept<double>> bounds;
        for (const Path &path : paths)
            bounds.unite(path.boundingRect());
        return bounds;
    }

    std::vector<Path> paths;
    std::uint8_t type = kDefaultPathsKind;
};

template <typename Paths>
struct MultiPathsConcept
{
    Rect2dConcept<Point2dConcept<double>> boundingRect() const
    {
        Rect2dConcept<Point2dConcept<double>> bounds;
        for (const Paths &group : groups)
            bounds.unite(group.boundingRect());
        return bounds;
    }

    std::vector<Paths> groups;
};
