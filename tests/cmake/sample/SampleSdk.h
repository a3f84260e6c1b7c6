#pragma once
// The smallest SDK library: one function marked for export, to show the macro reaches callers.

#include "kf_sample_sdk_export.h"

extern "C" KF_SAMPLE_SDK_EXPORT int kfSampleAnswer();
