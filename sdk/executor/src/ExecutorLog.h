#pragma once

// The module name of every executor log line.

inline constexpr const char *kExecutorModule = "Executor";
