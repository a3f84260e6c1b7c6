/*
 * Defines the process-wide flag, which starts as false: no series running.
 */
#include "laser/galvo/GalvoSequence.h"

std::atomic<bool> galvoRunnerOpen{false};
