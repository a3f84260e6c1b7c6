/*
 * Builds the executor on its base class with protocol version 7.
 */
#include "executor/Executor7.h"

namespace {
constexpr int kProtocolVersion = 7;
} // namespace

Executor7::Executor7()
    : Executor(kProtocolVersion)
{
}

Executor7::~Executor7() = default;
