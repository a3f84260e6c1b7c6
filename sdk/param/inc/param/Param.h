#pragma once

// Start-up and shut-down of the parameter library: the default-parameter document and the
// colour table. Records work without them and then keep their built-in defaults.

#include "param_export.h"

#include "utils/filesystem/path.h"
#include "utils/functional/SdkError.h"

namespace param {

struct PARAM_EXPORT InitParam
{
    InitParam();
    InitParam(const InitParam &other);
    InitParam(InitParam &&other) noexcept;
    InitParam &operator=(const InitParam &other);
    InitParam &operator=(InitParam &&other) noexcept;
    ~InitParam();

    // The default-parameter document; the utils::path default, the executable's folder.
    utils::path paramPath;
};

// The default parameters first, then the colour table; the first failure is the answer. A
// second call changes nothing.
PARAM_EXPORT SdkError load(InitParam init);
PARAM_EXPORT void unload();

} // namespace param
