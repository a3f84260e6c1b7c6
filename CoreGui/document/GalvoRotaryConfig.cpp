/*
 * Reads and writes the rotary section of a project file and tells whether it holds anything but
 * defaults. The on/off switch is not a member, so the three methods take it as a separate
 * argument. Reader and writer are tied together by the element names alone, which must match
 * letter for letter. A new field has to be added to the reader, the writer and the default test,
 * or it is lost on loading, on saving or in the comparison.
 */
#include "document/GalvoRotaryConfig.h"

#include "document/XmlValues.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

bool GalvoRotaryConfig::readXml(QXmlStreamReader &reader, bool &enabled)
{
    // Steps through the section's child elements. The loop ends when the section's end tag has
    // been read, or when the XML is malformed.
    while (reader.readNextStartElement()) {
        const QStringView n = reader.name();
        // The name is a view into the reader's own data, so it must not be used once the reader
        // moves on; the else-if chain makes no comparison after a value has been read.
        if (n == u"Enabled")
            readValueBool(reader, enabled);
        else if (n == u"axis")
            readValueInt(reader, axis);
        else if (n == u"stepsPerUnit")
            readValueFloat(reader, stepsPerUnit);
        else if (n == u"minSpeed")
            readValueInt(reader, minSpeed);
        else if (n == u"maxSpeed")
            readValueInt(reader, maxSpeed);
        else if (n == u"accelTimeMs")
            readValueInt(reader, accelTimeMs);
        else if (n == u"returnSpeed")
            readValueInt(reader, returnSpeed);
        else if (n == u"homeSpeed")
            readValueInt(reader, homeSpeed);
        else if (n == u"homeTimeout")
            readValueInt(reader, homeTimeout);
        else if (n == u"isRotary")
            readValueBool(reader, isRotary);
        else if (n == u"reverseDirection")
            readValueBool(reader, reverseDirection);
        else if (n == u"doReturn")
            readValueBool(reader, doReturn);
        else if (n == u"doHome")
            readValueBool(reader, doHome);
        else if (n == u"diameter")
            readValueFloat(reader, diameter);
        else if (n == u"objDiameter")
            readValueFloat(reader, objDiameter);
        else if (n == u"isChuck")
            readValueBool(reader, isChuck);
        else if (n == u"splitByShape")
            readValueBool(reader, splitByShape);
        else if (n == u"runWholeSlice")
            readValueBool(reader, runWholeSlice);
        else if (n == u"splitSize")
            readValueFloat(reader, splitSize);
        else if (n == u"splitOverlap")
            readValueFloat(reader, splitOverlap);
        else if (n == u"maxShapeSize")
            readValueFloat(reader, maxShapeSize);
        else if (n == u"outputCenter")
            readValueFloat(reader, outputCenter);
        // Runs for known and unknown elements alike. It moves to the end tag of the current
        // element, so that the next step finds a sibling and not a child, and keys this reader
        // does not know are passed over.
        reader.skipCurrentElement();
    }
    // The result does not report malformed XML; the stream reader's own error state does. Fields
    // read before the error keep their new values.
    return true;
}

// The order matters only to the look of the file, since readXml finds the elements by name in
// whatever order they come.
bool GalvoRotaryConfig::writeXml(QXmlStreamWriter &writer, bool enabled) const
{
    // The geometry first, then the motion record: the order project files use.
    writeValueBool(writer, QStringLiteral("Enabled"), enabled);
    writeValueFloatAlways(writer, QStringLiteral("diameter"), diameter);
    writeValueFloatAlways(writer, QStringLiteral("objDiameter"), objDiameter);
    writeValueBool(writer, QStringLiteral("isChuck"), isChuck);
    writeValueBool(writer, QStringLiteral("splitByShape"), splitByShape);
    writeValueBool(writer, QStringLiteral("runWholeSlice"), runWholeSlice);
    writeValueFloatAlways(writer, QStringLiteral("splitSize"), splitSize);
    writeValueFloatAlways(writer, QStringLiteral("splitOverlap"), splitOverlap);
    writeValueFloatAlways(writer, QStringLiteral("maxShapeSize"), maxShapeSize);
    writeValueFloatAlways(writer, QStringLiteral("outputCenter"), outputCenter);
    writeValueInt(writer, QStringLiteral("axis"), axis);
    writeValueFloatAlways(writer, QStringLiteral("stepsPerUnit"), stepsPerUnit);
    writeValueInt(writer, QStringLiteral("minSpeed"), minSpeed);
    writeValueInt(writer, QStringLiteral("maxSpeed"), maxSpeed);
    writeValueInt(writer, QStringLiteral("accelTimeMs"), accelTimeMs);
    writeValueInt(writer, QStringLiteral("returnSpeed"), returnSpeed);
    writeValueInt(writer, QStringLiteral("homeSpeed"), homeSpeed);
    writeValueInt(writer, QStringLiteral("homeTimeout"), homeTimeout);
    writeValueBool(writer, QStringLiteral("isRotary"), isRotary);
    writeValueBool(writer, QStringLiteral("reverseDirection"), reverseDirection);
    writeValueBool(writer, QStringLiteral("doReturn"), doReturn);
    writeValueBool(writer, QStringLiteral("doHome"), doHome);
    return true;
}

bool GalvoRotaryConfig::isDefault(bool enabled) const
{
    // The defaults come from the member initialisers in the header, so a default changed there is
    // followed here without an edit.
    const GalvoRotaryConfig d;
    // The switch counts too: an enabled rotary with untouched fields is not default, nor is a
    // disabled one whose splitSize is 5.5 instead of 5.
    return !enabled && axis == d.axis && stepsPerUnit == d.stepsPerUnit && minSpeed == d.minSpeed
           && maxSpeed == d.maxSpeed && accelTimeMs == d.accelTimeMs
           && returnSpeed == d.returnSpeed && homeSpeed == d.homeSpeed
           && homeTimeout == d.homeTimeout && isRotary == d.isRotary
           && reverseDirection == d.reverseDirection && doReturn == d.doReturn
           && doHome == d.doHome && diameter == d.diameter && objDiameter == d.objDiameter
           && isChuck == d.isChuck && splitByShape == d.splitByShape
           && runWholeSlice == d.runWholeSlice && splitSize == d.splitSize
           && splitOverlap == d.splitOverlap && maxShapeSize == d.maxShapeSize
           && outputCenter == d.outputCenter;
}
