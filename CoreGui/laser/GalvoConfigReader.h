#pragma once
// A reader of the device configuration file that the marking software of a galvo laser keeps,
// which the new-device wizard uses to set a galvo device up without typing every value.
// Readers are registered per device type at start-up; the wizard makes one for each file it
// imports and owns it for that import only.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct DeviceProfile;

class GalvoConfigReader
{
public:
    virtual ~GalvoConfigReader() = default;

    // Reads and parses the file, then prepares its values.
    virtual void load(const QString &path) = 0;
    // Whether the file was such a configuration; nothing else is asked of a refused file.
    virtual bool accepted() const = 0;
    // Why the configuration cannot be used as it is; empty when it can.
    virtual QStringList problems() const = 0;
    // What was read and the problems, as HTML for the operator.
    virtual QString summaryHtml() const = 0;
    // Writes the configuration's settings into the answers' settings and its marking field
    // size into their width and height.
    virtual void apply(DeviceProfile &answers) const = 0;
};

using GalvoConfigReaderFactory = std::function<std::unique_ptr<GalvoConfigReader>()>;

// Makes `factory` the reader of the device type's files; an empty factory removes it.
void registerGalvoConfigReader(const QString &deviceType, GalvoConfigReaderFactory factory);
// A new reader for the device type's files; null when the type has none.
std::unique_ptr<GalvoConfigReader> makeGalvoConfigReader(const QString &deviceType);
