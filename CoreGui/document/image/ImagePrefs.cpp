/*
 * Keeps the values in plain variables shared by the whole program; the setters store what they are
 * given unchecked and notify nobody, so only later reads see a change.
 */
#include "document/image/ImagePrefs.h"

namespace {
float gDisplayTolerance = ImagePrefs::kDefaultDisplayTolerance;
bool gMirrorX = false;
bool gMirrorY = false;
} // namespace

namespace ImagePrefs {

float displayTolerance()
{
    return gDisplayTolerance;
}

void setDisplayTolerance(float tolerance)
{
    gDisplayTolerance = tolerance;
}

bool mirrorX()
{
    return gMirrorX;
}

bool mirrorY()
{
    return gMirrorY;
}

void setMirror(bool x, bool y)
{
    gMirrorX = x;
    gMirrorY = y;
}

} // namespace ImagePrefs
