/*
 * Formats one number into a stack buffer, appends only the characters used, and returns the
 * written value narrowed to float.
 */
#include "laser/gcode/GCodeNumber.h"

float appendGCodeNumber(float value, int places, bool stripLeadingZero, QByteArray &out,
                        bool &numberError)
{
    char text[kGCodeNumberMaxChars];
    double written = 0.0;
    const char *end = writeGCodeNumber(text, value, places, stripLeadingZero, numberError, written);
    out.append(text, end - text);
    return static_cast<float>(written);
}
