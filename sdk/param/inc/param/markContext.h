#pragma once

// A repeated marking run's progress: runs sent and marked, and whether to send another.

#include "param_export.h"

#include "param/MarkCtrlData.h"

#include <cstdint>

struct PARAM_EXPORT markContext
{
    markContext(const MarkCtrlData &params = MarkCtrlData());
    markContext(const markContext &other);
    markContext(markContext &&other) noexcept;
    markContext &operator=(const markContext &other);
    markContext &operator=(markContext &&other);
    ~markContext();

    const std::uint32_t &sentMarkCount() const { return sentCount; }
    void setSentMarkCount(const std::uint32_t &count) { sentCount = count; }
    // Wraps at 2^32.
    void addSentMarkCount() { ++sentCount; }
    const std::uint32_t &actualMarkedCount() const { return markedCount; }
    void setActualMarkedCount(const std::uint32_t &count) { markedCount = count; }
    const MarkCtrlData &getMarkParam() const { return markParams; }
    void setMarkParams(const MarkCtrlData &params);
    void reset(const MarkCtrlData &params);

    // Always for a continuous run, else while fewer than markCount runs were sent.
    bool shouldContinueMark() const;

    std::uint32_t sentCount = 0;
    std::uint32_t markedCount = 0;
    MarkCtrlData markParams;
};
