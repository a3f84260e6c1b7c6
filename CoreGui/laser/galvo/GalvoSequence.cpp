#include "laser/galvo/GalvoSequence.h"

std::atomic<bool> repeatSequenceActive{false};
