/*
 * Holds the marking parameters beside the sent and marked counters and decides whether marking
 * goes on.
 */
#include "param/markContext.h"

markContext::markContext(const MarkCtrlData &params)
    : markParams(params)
{
}

markContext::markContext(const markContext &other) = default;
markContext::markContext(markContext &&other) noexcept = default;
markContext &markContext::operator=(const markContext &other) = default;
markContext &markContext::operator=(markContext &&other) = default;
markContext::~markContext() = default;

// Replaces the parameters only; the counters run on, unlike in reset.
void markContext::setMarkParams(const MarkCtrlData &params)
{
    markParams = params;
}

void markContext::reset(const MarkCtrlData &params)
{
    sentCount = 0;
    markedCount = 0;
    markParams = params;
}

// Continuous mode ignores the counter. Otherwise a markCount of 3 gives true for sentCount 0, 1
// and 2, and false from 3 on.
bool markContext::shouldContinueMark() const
{
    return markParams.bContinuousMark || sentCount < markParams.markCount;
}
