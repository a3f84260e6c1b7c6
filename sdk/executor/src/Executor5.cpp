/*
 * Sets up the protocol-5 executor by passing its version to Executor.
 */
#include "executor/Executor5.h"

namespace {
constexpr int kProtocolVersion = 5;
} // namespace

Executor5::Executor5()
    : Executor(kProtocolVersion)
{
}

Executor5::~Executor5() = default;
