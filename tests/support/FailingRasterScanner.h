#pragma once
// A raster scanner that throws at one chosen step of rasterize, once, so tests of the
// scanner and of its callers can show that a failure leaves a null output, logs it and
// leaks nothing.

#include "planning/RasterScanner.h"

#include <new>
#include <optional>
#include <stdexcept>

namespace testsupport {

class FailingRasterScanner : public RasterScanner
{
public:
    enum class Failure {
        BadAlloc,   // std::bad_alloc, as an allocation that fails
        OtherError, // any other exception
    };

    // Arms the next throw: at `step` of a later call, once.
    void failAt(Step step, Failure failure = Failure::BadAlloc)
    {
        failStep = step;
        failKind = failure;
    }
    bool failed() const { return threw; }

protected:
    void enteringStep(Step step) override
    {
        if (!failStep || *failStep != step)
            return;
        failStep.reset();
        threw = true;
        if (failKind == Failure::BadAlloc)
            throw std::bad_alloc();
        throw std::runtime_error("planted failure");
    }

private:
    std::optional<Step> failStep;
    Failure failKind = Failure::BadAlloc;
    bool threw = false;
};

} // namespace testsupport
