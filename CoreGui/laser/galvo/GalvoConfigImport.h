#pragma once
// One import of a galvo configuration written by a board maker's marking software: the file
// read into raw values, the correction file it names copied into the settings folder, the
// summary shown before the user accepts, and the settings written into a new device. The
// new-device wizard owns one for one import, on the GUI thread.

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QVariant>

#include <cstdint>

struct DeviceProfile;

// One row of a key table: the device setting a foreign key feeds and how it is shown.
struct ConfigKeyEntry
{
    enum Kind : int32_t { Boolean = 0, Real = 1, Integer = 2, Text = 3 };

    QString settingKey;
    int32_t kind = Real;
    QString unit;
    QString label;
};

class GalvoConfigImport
{
    Q_DECLARE_TR_FUNCTIONS(GalvoConfigImport)

public:
    enum class Form { Ezcad, TarvoDesk };

    struct LaserFlags
    {
        bool isCO2 = false;
        bool isUV = false;
        bool isFiber = false;
        bool isMOPA = false;
    };

    GalvoConfigImport(Form form, const QString &configPath);
    virtual ~GalvoConfigImport() = default;

    Form form() const { return importForm; }

    // Reads the configuration's section (and, for EZCad, the pen defaults of the parameter
    // library beside it); false when the file cannot be read or lacks the section.
    bool read();
    // Copies the correction file the configuration names into the settings folder, when it
    // is a valid COR file; the cor* members say how that went.
    void copyCorrectionFile();

    QVariant convertValue(const QVariant &raw, const ConfigKeyEntry &entry);
    // The value text of one summary row; empty for no row.
    QString summaryRow(const QVariant &raw, const ConfigKeyEntry &entry);
    QString summaryHtml();
    // Writes the settings into the device's Settings object, Width and Height.
    void apply(DeviceProfile &device);

    // The form's key table: foreign key to entry, in key order.
    static QMap<QString, ConfigKeyEntry> keyTableOf(Form form);
    // The foreign keys whose summary rows come first, in this order.
    static const QStringList &summaryOrderOf(Form form);

    LaserFlags laserFlags;
    QString configPath;
    QString paramLibraryPath;
    QString sectionHeader;
    QMap<QString, QVariant> values;
    QMap<QString, ConfigKeyEntry> keyTable;
    QString laserTypeErrors;
    QString correctionErrors;
    // Why read() could not read the configuration file itself; empty when it could.
    QString readError;
    bool corEnabled = false;
    bool corCorrupt = false;
    bool corOk = false;
    QString corFileName;
    QString corSourcePath;
    QString corCopyPath;
    // The copied correction file's field size, which stands for the configuration's own when
    // corOk is set.
    double corFieldSize = -1.0;

private:
    void readParamLibrary();
    QString randomTag() const;

    Form importForm;
};
