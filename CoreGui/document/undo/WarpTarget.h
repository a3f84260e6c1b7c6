#pragma once
// What the warp point commands edit: the four corner points the selection is warped to and the
// rebuild that follows a change of them. The warp tool is the one target; it lives above the
// document, so the commands know it only as this base.

#include "core/geometry/Point2.h"

#include <cstdint>
#include <memory>

class WarpTarget
{
public:
    static constexpr int32_t kCornerCount = 4;

    WarpTarget() = default;
    virtual ~WarpTarget() = default;

    WarpTarget(const WarpTarget &) = delete;
    WarpTarget &operator=(const WarpTarget &) = delete;

    // Builds the warped copies again from `corners`; `flag` goes on to the warp computation.
    virtual void rebuildWarped(bool flag) = 0;

    Point2 corners[kCornerCount];

    // What a command keeps instead of a plain pointer: a step recorded beneath another one is
    // out of reach of the target's clean-up, so it must find out that the target is gone.
    std::weak_ptr<WarpTarget *> guard() const { return self; }

protected:
    // Empties every guard; a derived destructor calls it first, so no command reaches a
    // half-destroyed target.
    void revokeGuard() { self.reset(); }

private:
    std::shared_ptr<WarpTarget *> self = std::make_shared<WarpTarget *>(this);
};
