/*
 * Gives each card its full pen array at construction and derives the protocol version from whether
 * an executor is held.
 */
#include "CardMarker.h"

#include "executor/Executor.h"
#include "transfer/Transfer.h"
#include "utils/thread/Thread.h"

CardMarker::CardMarker()
{
    pens.resize(kPenCount);
}

CardMarker::~CardMarker() = default;

int CardMarker::protVer() const
{
    return executor ? executor->getProtVer() : 0;
}
