/*
 * Defines the one object that the header's extern declaration refers to.
 */
#include "core/CurrentProfile.h"

CurrentProfile currentProfile;
