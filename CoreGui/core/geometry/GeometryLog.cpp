/*
 * Defines the logging category that filters the geometry kernel's debug output.
 */
#include "core/geometry/GeometryLog.h"

Q_LOGGING_CATEGORY(lcGeometry, "kerfora.geometry")
