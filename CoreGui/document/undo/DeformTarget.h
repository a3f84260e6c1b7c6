#pragma once
// What the deform point commands edit: the 4 by 4 grid of control points (row after row) the
// selection is deformed by and the rebuild that follows a change of them. The deform tool is
// the one target; it lives above the document, so the commands know it only as this base.

#include "core/geometry/Point2.h"

#include <cstdint>
#include <memory>

class DeformTarget
{
public:
    static constexpr int32_t kGridSize = 4;
    static constexpr int32_t kPointCount = kGridSize * kGridSize;

    DeformTarget() = default;
    virtual ~DeformTarget() = default;

    DeformTarget(const DeformTarget &) = delete;
    DeformTarget &operator=(const DeformTarget &) = delete;

    // Builds the deformed copies again from `points`.
    virtual void rebuildDeformed() = 0;

    Point2 points[kPointCount];

    // What a command keeps instead of a plain pointer: a step recorded beneath another one is
    // out of reach of the target's clean-up, so it must find out that the target is gone.
    std::weak_ptr<DeformTarget *> guard() const { return self; }

protected:
    // Empties every guard; a derived destructor calls it first, so no command reaches a
    // half-destroyed target.
    void revokeGuard() { self.reset(); }

private:
    std::shared_ptr<DeformTarget *> self = std::make_shared<DeformTarget *>(this);
};
