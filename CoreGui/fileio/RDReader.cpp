/*
 * Points the cursor at a buffer or at nothing; a negative size counts as empty.
 */
#include "fileio/RDReader.h"

RDReader &RDReader::reset()
{
    data = nullptr;
    length = 0;
    position = 0;
    return *this;
}

void RDReader::init(const uint8_t *bytes, int32_t size)
{
    data = bytes;
    length = size > 0 ? size : 0;
    position = 0;
}
