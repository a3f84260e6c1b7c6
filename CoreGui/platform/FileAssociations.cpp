/*
 * Supplies an empty registration call, so running it changes nothing.
 */
#include "platform/FileAssociations.h"

void registerFileAssociations()
{
}
