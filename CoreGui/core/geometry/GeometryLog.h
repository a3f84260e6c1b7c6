#pragma once
// Log category of the geometry kernel, so its debug output can be filtered
// ("kerfora.geometry.debug=false") where a kernel runs in a tight loop.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGeometry)
