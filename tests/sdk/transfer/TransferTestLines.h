#pragma once

// The texts of the lines a capture holds, optionally of one level only, each checked to come
// from the transport's module.

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

inline std::vector<std::string> transferLines(const sdktest::LogCaptureScope &capture,
                                              std::optional<LogLevel> level = LogLevel::Error)
{
    std::vector<std::string> out;
    for (const sdktest::CapturedLine &line : capture.service->lines) {
        EXPECT_EQ(line.module, "Transfer");
        if (!level || line.level == *level)
            out.push_back(line.text);
    }
    return out;
}
