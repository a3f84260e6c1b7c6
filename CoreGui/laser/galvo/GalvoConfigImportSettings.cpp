// The key tables of both configuration forms, the conversion of their values into the
// program's galvo settings, the summary the user accepts and the writing into the device.

#include "laser/galvo/GalvoConfigImport.h"

#include "core/DeviceTables.h"
#include "laser/DeviceProfile.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

using Kind = ConfigKeyEntry::Kind;

// One setting with its key in each of the two forms. keyTableOf() takes one key column and the
// kind column that belongs to it, so a single row serves both forms.
struct KeyRow
{
    // convertValue(), summaryRow() and apply() choose their special cases by this name, not by the
    // foreign key.
    const char *settingKey;
    const char *ezcadKey; // null: no such row
    const char *tarvoKey;
    // Kinds are the numbers of ConfigKeyEntry::Kind: 0 Boolean, 1 Real, 2 Integer, 3 Text. The
    // forms may differ: StartMarkPortBit is Integer for EZCad and Real for TarvoDesk.
    int ezcadKind;
    int tarvoKind;
    // Shown after the value in the summary; no conversion reads it.
    const char *unit;
    const char *label;
};

// Labels are looked up under the import's context when a table is built.
const KeyRow kKeyRows[] = {
    {"Laser_Type", "LASERTYPE", "LASERTYPE", 2, 2, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Laser Type")},
    {"Laser_FiberType", "m_nIPGSerialNo", "FIBERTYPE", 2, 2, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Fiber Source Type")},
    {"UserDeviceDef.Size", "FIELDSIZE", "LEN_WORKSIZE", 1, 1, "mm", QT_TRANSLATE_NOOP("GalvoConfigImport", "Field Size")},
    {"FieldAngle", "FIELDANGLE", "LEN_ROTATEANGLE", 1, 1, "°", QT_TRANSLATE_NOOP("GalvoConfigImport", "Field Angle")},
    {"Galvo_1_is_X", "GALVOX", "LEN_XYFLIP", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 1 is X")},
    {"Galvo_1_Bulge", "GALVODISTOR0", "LEN_BUCKETX", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 1 Bulge")},
    {"Galvo_2_Bulge", "GALVODISTOR1", "LEN_BUCKETY", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 2 Bulge")},
    {"Galvo_1_Skew", "GALVOHORVER0", "LEN_PRRLX", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 1 Skew")},
    {"Galvo_2_Skew", "GALVOHORVER1", "LEN_PRRLY", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 2 Skew")},
    {"Galvo_1_Trapezoid", "GALVOTRAPEDISTOR0", "LEN_TRAPEX", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 1 Trapezoid")},
    {"Galvo_2_Trapezoid", "GALVOTRAPEDISTOR1", "LEN_TRAPEY", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 2 Trapezoid")},
    {"Galvo_1_Scale", "GALVOASPECT0", "LEN_SCALEX", 1, 1, "%", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 1 Scale")},
    {"Galvo_2_Scale", "GALVOASPECT1", "LEN_SCALEY", 1, 1, "%", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 2 Scale")},
    {"Galvo_1_Sign", "GALVONEGATE0", "LEN_XINVERT", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 1 Negate")},
    {"Galvo_2_Sign", "GALVONEGATE1", "LEN_YINVERT", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Galvo 2 Negate")},
    {"Laser_PWMEnabled", "ENPWMOUT", "OPC_ENPWMOUT", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Enable PWM")},
    {"Laser_MaxFreq", "MAXPWMFREQ", "MAXPWMFREQ", 1, 1, "kHz", QT_TRANSLATE_NOOP("GalvoConfigImport", "Max Freq")},
    {"Laser_MinFreq", "MINPWMFREQ", "MINPWMFREQ", 1, 1, "kHz", QT_TRANSLATE_NOOP("GalvoConfigImport", "Min Freq")},
    {"Laser_TickleEnable", "ENPWMTICK", "ENPWMTICK", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Enable Tickle")},
    {"Laser_TickleFreq", "PWMTICKPERIOD", "OPC_PWMTICKPERIOD", 1, 1, "kHz", QT_TRANSLATE_NOOP("GalvoConfigImport", "Tickle Frequency")},
    {"Laser_TicklePulse", "PWMTICKPULSEWIDTH", "OPC_PWMTICKPULSEWIDTH", 1, 1, "us", QT_TRANSLATE_NOOP("GalvoConfigImport", "Tickle Pulse")},
    {"Laser_CO2FPKEnable", "ENCO2FPK", "OPC_ENCO2FPK", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Enable CO2 FPK")},
    {"Laser_CO2FPKStart", "CO2FPKSTARTPOWER", "OPC_CO2FPKSTARTPOWER", 1, 1, "%", QT_TRANSLATE_NOOP("GalvoConfigImport", "FPK Start Power")},
    {"Laser_CO2FPKIncrement", "CO2FPKINCPOWER", "OPC_CO2FPKINCPOWER", 1, 1, "%", QT_TRANSLATE_NOOP("GalvoConfigImport", "FPK Increment Power")},
    {"Laser_SPI_Simmer", "SPISIMMERCUR", "OPC_SPISIMMERCUR", 1, 1, "%", QT_TRANSLATE_NOOP("GalvoConfigImport", "SPI Simmer Current")},
    {"Laser_QPulseWidthEnabled", "m_bEnableIPGSetPulseWidth", "m_bEnableIPGSetPulseWidth", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Enable Q-Pulse Width")},
    //: MO = Master Oscillator (noun), Delay is how long to wait for the MO to open.
    {"Laser_OpenMODelay", "m_nIPGOpenMoDelayTimeMs", "OPC_MoDelay", 1, 1, "ms", QT_TRANSLATE_NOOP("GalvoConfigImport", "Open MO Delay")},
    {"StartMarkPortBit", "STARTMARKPORT", "STARTMARKPORT", 2, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Start Marking Port")},
    {"StartFramePortBit", "REDLIGHTINPORT", nullptr, 2, 2, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Start Framing Port")},
    {"StartMarkBitHigh", "m_nMarkStartPortLowValid", "MarkInPortLowValid", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Start Mark High/Low")},
    {"ReadyPortBit", "m_nLaserReadyOutport", "m_nLaserReadyOutport", 2, 2, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Ready Light Port")},
    {"ReadyBitHigh", "m_nLaserReadyOutportLowValid", "m_nLaserReadyOutportLowValid", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Ready Light High/Low")},
    {"DoorProtectPortBit", "DOORINPORT", "DOORINPORT", 2, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Door Protect Switch Input")},
    {"DoorProtectBitHigh", "m_nDoorInportLowValid", "DoorInportLowValid", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Door Protect High/Low")},
    {"DoneMarkPortBit", "MARKFINISHOUTPORT", "MKENDOUTPORT", 2, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Done Mark Port")},
    {"DoneMarkBitHigh", "m_nMarkFinishOutportLowValid", "m_nMarkFinishOutportLowValid", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Done Mark Input High/Low")},
    {"DoneMarkDuration", "m_nMarkFinishPulseTimeMs", nullptr, 2, 2, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Done Mark Pulse Duration (ms)")},
    {"BusyPortBit", "MARKOUTPORT", "MARKOUTPORT", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Laser Busy Port")},
    {"BusyBitHigh", "m_nMarkOutportLowValid", "MKENDOUTPORTLOWVAL", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Laser Busy Light High/Low")},
    {"RedLightPortBit", "REDLIGHTOUTPORT", "REDLIGHTOUTPORT", 2, 2, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Light Port")},
    {"RedLightBitHigh", "m_nRedLightOutportLowValid", "nRedLightOutportLowValid", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Dot High/Low")},
    {"RedLightAlways", "REDALWAYSSHOW", "REDALWAYSSHOW", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Dot Always On")},
    {"FrameSpeed", "REDLIGHTSPEED", "REDLIGHTSPEED", 1, 1, "mm/s", QT_TRANSLATE_NOOP("GalvoConfigImport", "Frame Speed")},
    {"RedDotOffsetX", "REDLIGHTOFFSETX", "REDLIGHTOFFSETX", 1, 1, "mm", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Dot Offset X")},
    {"RedDotOffsetY", "REDLIGHTOFFSETY", "REDLIGHTOFFSETY", 1, 1, "mm", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Dot Offset Y")},
    {"RedDotScaleX", "REDLIGHTSCALE", "REDLIGHTSCALEX", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Dot Scale X")},
    {"RedDotScaleY", "REDLIGHTSCALEY", "REDLIGHTSCALEY", 1, 1, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Dot Scale Y")},
    {"RedDotRestX", "AFTERPOSX", "AFTERPOSX", 1, 1, "mm", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Dot Rest Pos X")},
    {"RedDotRestY", "AFTERPOSY", "AFTERPOSY", 1, 1, "mm", QT_TRANSLATE_NOOP("GalvoConfigImport", "Red Dot Rest Pos Y")},
    {"EnableCorFile", "ENABLECORFILE", "ENABLECORFILE", 0, 0, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Use COR File")},
    {"CorrectionFile", "CORFILE", "CORFILE", 3, 3, "", QT_TRANSLATE_NOOP("GalvoConfigImport", "Correction File")},
    {"Default_LaserOn_TC", "Default_LaserOn_TC", "OPENDEPLAY_000", 2, 2, "uS", QT_TRANSLATE_NOOP("GalvoConfigImport", "Laser On Delay uS")},
    {"Default_LaserOff_TC", "Default_LaserOff_TC", "SHUTDEPLAY_000", 2, 2, "uS", QT_TRANSLATE_NOOP("GalvoConfigImport", "Laser Off Delay uS")},
    {"Default_End_TC", "Default_End_TC", "ENDDEPLAY_000", 2, 2, "uS", QT_TRANSLATE_NOOP("GalvoConfigImport", "End Delay uS")},
    {"Default_Polygon_TC", "Default_Polygon_TC", "CORNERDEPLAY_000", 2, 2, "uS", QT_TRANSLATE_NOOP("GalvoConfigImport", "Polygon Delay uS")},
    {"Default_JumpSpeed", "Default_JumpSpeed", "ADV_JUMPSPEED_000", 1, 1, "mm/sec", QT_TRANSLATE_NOOP("GalvoConfigImport", "Jump Speed")},
    {"Default_MinJumpDelay", "Default_MinJumpDelay", "ADV_JUMPMINDELAY_000", 2, 2, "uS", QT_TRANSLATE_NOOP("GalvoConfigImport", "Min Jump Delay uS")},
    {"Default_MaxJumpDelay", "Default_MaxJumpDelay", "ADV_JUMPMAXDELAY_000", 2, 2, "uS", QT_TRANSLATE_NOOP("GalvoConfigImport", "Max Jump Delay uS")},
    // A distance in millimetres: kept as the real it is, not rounded to whole millimetres.
    {"Default_MaxJumpDistance", "Default_MaxJumpDistance", "ADV_JUMPMAXDISTANCE_000", 1, 1, "mm", QT_TRANSLATE_NOOP("GalvoConfigImport", "Max Jump Distance")},
};

// TarvoDesk files spell the tickle pulse key "OCP_…", and name their correction file under a
// key of their own; both feed the same rows as the keys above.
struct KeyAlias
{
    const char *alias;
    // Must be a key in the TarvoDesk column of kKeyRows; for another name QMap::value() would give
    // a default entry with an empty settingKey.
    const char *key;
};
const KeyAlias kTarvoDeskAliases[] = {
    {"OCP_PWMTICKPULSEWIDTH", "OPC_PWMTICKPULSEWIDTH"},
    {"COR_FILENAME", "CORFILE"},
};

const char kLaserType[] = "Laser_Type";
const char kFiberType[] = "Laser_FiberType";
const char kFieldSize[] = "UserDeviceDef.Size";
const char kCorrectionFile[] = "CorrectionFile";
const char kEnableCorFile[] = "EnableCorFile";
const char kGalvo1IsX[] = "Galvo_1_is_X";
// A setting whose name ends this way is inverted by convertValue() and shown as High or Low, so a
// new setting with this suffix gets both.
const char kBitHighSuffix[] = "BitHigh";
const char kPortBitSuffix[] = "PortBit";
constexpr float kPercent = 100.0f;
constexpr float kPerThousand = 1000.0f;
// Port number that the summary shows as None.
constexpr int kNotConnected = -1;
// What apply() writes as the TarvoDesk fiber type when the flags say MOPA; the next constant is
// for fiber without MOPA.
constexpr int kMopaFiberType = 1;
constexpr int kPlainFiberType = 0;
// Significant digits, not decimals, since the summary uses the 'g' format: 123.45678 shows as
// 123.457.
constexpr int kNumberDigits = 6;

// TarvoDesk laser types: the program's type and the flags it sets.
struct TarvoLaser
{
    int code;
    int laserType;
    // The braced values follow the member order of LaserFlags: CO2, UV, fiber, MOPA. Code 3 thus
    // gives type 1 with both fiber and MOPA set.
    GalvoConfigImport::LaserFlags flags;
};
const TarvoLaser kTarvoLasers[] = {
    {0, 0, {true, false, false, false}}, {2, 1, {false, false, true, false}},
    {3, 1, {false, false, true, true}},  {4, 2, {false, true, false, false}},
    {5, 3, {false, false, true, false}},
};
// Codes absent from the table, such as 1 or 6, become this type with the fiber flag set, so they
// raise no laser type error.
constexpr int kTarvoOtherLaserType = 1;

// Settings held once per galvo, exchanged pair by pair in apply() when a TarvoDesk file flips X
// and Y. A new per-galvo setting needs a pair here to follow its galvo.
const char *const kGalvoPairs[][2] = {
    {"Galvo_1_Sign", "Galvo_2_Sign"},       {"Galvo_1_Scale", "Galvo_2_Scale"},
    {"Galvo_1_Bulge", "Galvo_2_Bulge"},     {"Galvo_1_Skew", "Galvo_2_Skew"},
    {"Galvo_1_Trapezoid", "Galvo_2_Trapezoid"},
};
// Stands for the absent half of a pair during the exchange, which writes both names.
constexpr double kMissingGalvoValue = 1.0;

// Nearest integer, halves away from zero, saturating at the ends of int.
int nearestInt(float value)
{
    // NaN would fail both range tests below and reach lround(), which has no meaningful integer
    // for it.
    if (std::isnan(value))
        return 0;
    // The maximum 2147483647 has no exact float and becomes 2147483648, hence >= and not >. The
    // next float below, 2147483520, fits an int.
    if (value >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(std::lround(value));
}

float asFloat(const QVariant &value)
{
    // toFloat() gives 0 for text that is not a number, so such a value is converted as if the file
    // held 0.
    return value.toFloat();
}

void orFlags(GalvoConfigImport::LaserFlags &into, const GalvoConfigImport::LaserFlags &add)
{
    // Adds flags and clears none, so converting the same laser type again, for the summary and
    // then in apply(), does no harm.
    into.isCO2 |= add.isCO2;
    into.isUV |= add.isUV;
    into.isFiber |= add.isFiber;
    into.isMOPA |= add.isMOPA;
}

QString green(const QString &text)
{
    // The text goes into the HTML unescaped, so callers must pass plain names or escape first.
    return QStringLiteral("<span style='color:green;'><b>%1</b></span>").arg(text);
}

} // namespace

// Keeps the rows that have a key for the wanted form. QMap sorts them by foreign key, which fixes
// the order in which apply() handles the values and in which the summary lists keys outside its
// preferred order.
QMap<QString, ConfigKeyEntry> GalvoConfigImport::keyTableOf(Form form)
{
    const bool ezcad = form == Form::Ezcad;
    QMap<QString, ConfigKeyEntry> table;
    for (const KeyRow &row : kKeyRows) {
        const char *key = ezcad ? row.ezcadKey : row.tarvoKey;
        // StartFramePortBit and DoneMarkDuration have no TarvoDesk key, so they are absent from
        // that form's table.
        if (!key)
            continue;
        ConfigKeyEntry entry;
        entry.settingKey = QString::fromUtf8(row.settingKey);
        entry.kind = ezcad ? row.ezcadKind : row.tarvoKind;
        // A unit may hold the degree sign, two bytes in UTF-8, which a Latin-1 conversion would
        // turn into two characters.
        entry.unit = QString::fromUtf8(row.unit);
        // Translated here, so a table keeps the language in force when it was built.
        entry.label = QCoreApplication::translate("GalvoConfigImport", row.label);
        table.insert(QString::fromUtf8(key), entry);
    }
    // An alias copies the finished entry of its main key, so this must follow the loop. When a
    // file holds both spellings, apply() writes the setting twice and the later key in sort order
    // stays: OPC_PWMTICKPULSEWIDTH comes after OCP_PWMTICKPULSEWIDTH and wins.
    if (!ezcad) {
        for (const KeyAlias &alias : kTarvoDeskAliases)
            table.insert(QLatin1String(alias.alias), table.value(QLatin1String(alias.key)));
    }
    return table;
}

const QStringList &GalvoConfigImport::summaryOrderOf(Form form)
{
    return form == Form::Ezcad ? EzcadConfigKeys : TarvoDeskConfigKeys;
}

// Turns a foreign value into the program's own units and codes. Both summaryRow() and apply() call
// it on the raw value, so it must give the same result each time; its one side effect is adding to
// laserFlags for a TarvoDesk laser type.
QVariant GalvoConfigImport::convertValue(const QVariant &raw, const ConfigKeyEntry &entry)
{
    const QString &key = entry.settingKey;
    const bool ezcad = importForm == Form::Ezcad;
    const float value = asFloat(raw);
    if (key == QLatin1String(kLaserType)) {
        // EZCad leaves the laser flags to summaryRow(). The TarvoDesk path below sets them here,
        // so apply() gets them from its own conversion too.
        if (ezcad)
            return configCodeToId(LaserTypeFromConfig, nearestInt(value));
        const int code = nearestInt(value);
        for (const TarvoLaser &laser : kTarvoLasers) {
            if (laser.code == code) {
                orFlags(laserFlags, laser.flags);
                return laser.laserType;
            }
        }
        laserFlags.isFiber = true;
        return kTarvoOtherLaserType;
    }
    // EZCad codes go through a lookup; the TarvoDesk number is only rounded, and apply() may
    // replace it afterwards.
    if (key == QLatin1String(kFiberType))
        return ezcad ? configCodeToId(FiberTypeFromConfig, nearestInt(value)) : nearestInt(value);
    // corOk reports the result of copyCorrectionFile(), so that must run before the summary and
    // apply(). The size starts at -1, which the > 0 test rejects; then, as with NaN or infinity,
    // the configuration's own value is used.
    if (key == QLatin1String(kFieldSize)) {
        // A correction file's own field wins: its table was made for that field.
        const bool corField = corOk && std::isfinite(corFieldSize) && corFieldSize > 0.0;
        return corField ? float(corFieldSize) : value;
    }
    // A percentage becomes a factor: 98.5 gives 0.985.
    if (key == QLatin1String("Galvo_1_Scale") || key == QLatin1String("Galvo_2_Scale"))
        return value / kPercent;
    // A negate flag becomes a sign factor: 0 gives 1, another value gives -1.
    if (key == QLatin1String("Galvo_1_Sign") || key == QLatin1String("Galvo_2_Sign"))
        return value != 0.0f ? -1.0f : 1.0f;
    // Scaled up by a thousand: 8 becomes 8000. Above about 3.4e35 the product overflows to
    // infinity, which apply() leaves out.
    if (key == QLatin1String("Laser_OpenMODelay"))
        return value * kPerThousand;
    // Scaled down by a thousand: 20000 becomes 20.
    if (key == QLatin1String("Laser_MinFreq") || key == QLatin1String("Laser_MaxFreq") ||
        key == QLatin1String("Laser_TickleFreq"))
        return value / kPerThousand;
    // Zero after rounding gives true. LEN_XYFLIP at 1 in a TarvoDesk file gives false, which leads
    // to the galvo exchange at the end of apply().
    if (key == QLatin1String(kGalvo1IsX))
        return nearestInt(value) == 0;
    // Inverted: 1 in the file gives false, shown as Low, and 0 gives true, shown as High.
    if (key.endsWith(QLatin1String(kBitHighSuffix)))
        return !(value != 0.0f);
    if (key == QLatin1String("Laser_CO2FPKStart") || key == QLatin1String("Laser_CO2FPKIncrement"))
        return value;
    // Other settings pass through unchanged; summaryRow() and apply() then turn them into the
    // entry's kind.
    return raw;
}

// Converts the value, then picks the text by setting name first and by kind last. It does more
// than format: the laser type row sets laserFlags, which later rows read, and problems are
// appended to laserTypeErrors and correctionErrors. The result is HTML, so text taken from the
// file is escaped here.
QString GalvoConfigImport::summaryRow(const QVariant &raw, const ConfigKeyEntry &entry)
{
    const QVariant converted = convertValue(raw, entry);
    const QString &key = entry.settingKey;
    const bool ezcad = importForm == Form::Ezcad;
    // Text in laserTypeErrors makes the reader report a problem and skip apply(), so this blocks
    // the import as well as marking the row red.
    const auto invalidLaser = [this] {
        laserTypeErrors += tr("No valid laser type found.<br/>");
        return tr("<span style='color:red;'>Invalid Laser Type</span>");
    };

    if (key == QLatin1String(kLaserType)) {
        const int type = converted.toInt();
        if (ezcad) {
            // convertValue() sets no flags for EZCad, so this row must come before the fiber
            // source and CO2 rows. With isCO2 still false, a CO2 laser's tickle and FPK rows would
            // be dropped.
            switch (type) {
            case 0:
                laserFlags.isCO2 = true;
                laserFlags.isUV = false;
                return green(LaserTypeNames.value(0));
            case 1:
                laserFlags.isCO2 = laserFlags.isUV = false;
                return green(LaserTypeNames.value(1));
            case 2:
                laserFlags.isUV = true;
                laserFlags.isCO2 = false;
                return green(LaserTypeNames.value(2));
            default:
                return invalidLaser();
            }
        }
        switch (type) {
        case 0:
            // Fresh flags drop what an earlier conversion may have added, such as fiber or MOPA.
            laserFlags = LaserFlags();
            laserFlags.isCO2 = true;
            return green(QStringLiteral("CO2"));
        case 1:
        case 3:
            // isMOPA is left alone: convertValue() has just set it for code 3, and the fiber type
            // row and apply() read it.
            laserFlags.isCO2 = laserFlags.isUV = false;
            laserFlags.isFiber = true;
            return green(QStringLiteral("Fiber"));
        case 2:
            laserFlags = LaserFlags();
            laserFlags.isUV = true;
            return green(QStringLiteral("UV"));
        default:
            return invalidLaser();
        }
    }
    if (key == QLatin1String(kFiberType)) {
        if (!ezcad) {
            // The number in the file plays no part here: the row says MOPA or, with an empty text,
            // is left out.
            const bool mopa = laserFlags.isMOPA && !laserFlags.isCO2 && !laserFlags.isUV;
            return mopa ? QStringLiteral("MOPA") : QString();
        }
        // For CO2 and UV lasers a fiber number left in the file gives no row and so cannot raise
        // an error.
        if (laserFlags.isCO2 || laserFlags.isUV)
            return QString();
        const int source = converted.toInt();
        if (!LaserSourceNames.contains(source))
            return invalidLaser();
        const QString name = LaserSourceNames.value(source);
        if (LaserSourceSupported.value(source))
            return QStringLiteral("<span style='color:blue;'><b>%1</b></span>").arg(name);
        // An unsupported source keeps its name in the row but blocks the import like an unknown
        // one.
        laserTypeErrors += tr("Laser type %1 is not currently supported.<br/>").arg(name);
        return tr("<span style='color:red;'>%1 (Unsupported)</span>").arg(name);
    }
    if (key == QLatin1String(kCorrectionFile)) {
        // With no correction file in use, a wrong or missing path matters to nobody, so it gives
        // neither a row nor an error.
        if (!corEnabled)
            return QString();
        if (corOk)
            return corFileName.toHtmlEscaped();
        const QString source = corSourcePath.toHtmlEscaped();
        // Both cases end in the same red row; the message differs, and only a file that was not
        // found brings the advice to load one by hand.
        if (corCorrupt)
            correctionErrors += tr("Data in specified COR file appears to be corrupt:<br/>%1<br/>").arg(source);
        else
            correctionErrors += tr("Unable to locate specified COR file: %1<br/>You will have to "
                                   "manually load your COR file in Device Settings.<br/>")
                                    .arg(source);
        return tr("<span style='color:red;'>Invalid COR file: %1</span>").arg(source);
    }
    if (key == QLatin1String(kEnableCorFile))
        return QString();
    // Reads the converted factor, not the raw flag: 1 in the file became -1 and shows as Yes.
    if (key == QLatin1String("Galvo_1_Sign") || key == QLatin1String("Galvo_2_Sign"))
        return asFloat(converted) < 0.0f ? tr("Yes") : tr("No");
    if (key.endsWith(QLatin1String(kBitHighSuffix)))
        return converted.toBool() ? tr("High") : tr("Low");
    // This hides rows from the summary only; apply() does not look at isCO2 and still writes these
    // settings.
    if (!laserFlags.isCO2) {
        static const char *const co2Only[] = {"Laser_CO2FPKStart",  "Laser_CO2FPKIncrement",
                                              "Laser_CO2FPKEnable", "Laser_TickleEnable",
                                              "Laser_TickleFreq",   "Laser_TicklePulse"};
        for (const char *co2 : co2Only) {
            if (key == QLatin1String(co2))
                return QString();
        }
    }
    // Stands before the switch on kind because port settings are Integer in some rows and Real in
    // others, and -1 must show as None in both.
    if (key.endsWith(QLatin1String(kPortBitSuffix))) {
        const int port = nearestInt(asFloat(converted));
        return port == kNotConnected ? tr("None") : QString::number(port);
    }
    switch (entry.kind) {
    case ConfigKeyEntry::Boolean:
        return converted.toBool() ? tr("Yes") : tr("No");
    case ConfigKeyEntry::Real:
        return QString::number(double(asFloat(converted)), 'g', kNumberDigits);
    case ConfigKeyEntry::Integer:
        return QString::number(nearestInt(asFloat(converted)));
    default:
        return converted.toString().toHtmlEscaped();
    }
}

// Lists the form's preferred keys first, then the remaining table keys in sorted order. Keys
// without a value or a table entry, and rows with empty text, are left out. It must run before the
// reader decides on apply(), since that rests on the errors collected here.
QString GalvoConfigImport::summaryHtml()
{
    // summaryRow() appends to both texts, so without clearing them a second call would repeat each
    // error.
    laserTypeErrors.clear();
    correctionErrors.clear();
    QString html = importForm == Form::Ezcad
                       ? tr("<h4>EZCad Config Summary:</h4> Click Next if settings are correct.<br/>"
                            "Otherwise import another config or cancel.<ul>")
                       : tr("<h4>TARVO/TarvoDesk Config Summary:</h4> Click Next if settings are "
                            "correct.<br/>Otherwise import another config or cancel.<ul>");
    // A copy, because the list behind summaryOrderOf() is shared and this one is extended below.
    QStringList order = summaryOrderOf(importForm);
    for (auto it = keyTable.cbegin(); it != keyTable.cend(); ++it) {
        // Keeps a key of the preferred order from getting a second row.
        if (!order.contains(it.key()))
            order.append(it.key());
    }
    for (const QString &key : std::as_const(order)) {
        const auto value = values.constFind(key);
        const auto entry = keyTable.constFind(key);
        if (value == values.cend() || entry == keyTable.cend())
            continue;
        const QString text = summaryRow(*value, *entry);
        if (text.isEmpty())
            continue;
        // One arg() call fills all three places, so a %1 inside a value is not taken for a
        // placeholder. text is already HTML; escaping it again would show its tags.
        html += QStringLiteral("<li><b>%1</b>: %2 %3</li>\n")
                    .arg(entry->label.toHtmlEscaped(), text, entry->unit.toHtmlEscaped());
    }
    html += QStringLiteral("</ul>\n");
    const QString banner = QStringLiteral("<p style='color:red; font-size:1.5em'><b>%1</b></p>\n%2");
    if (!laserTypeErrors.isEmpty())
        html = banner.arg(laserTypeErrors, html);
    // Wrapped last, so correction file problems stand above the laser type problems.
    if (!correctionErrors.isEmpty())
        html = banner.arg(correctionErrors, html);
    return html;
}

// Converts the raw values afresh instead of using the summary's texts. It does not check
// laserTypeErrors itself; the reader does that before calling. The loop leaves the device's
// settings alone for keys the file lacks.
void GalvoConfigImport::apply(DeviceProfile &device)
{
    QJsonObject &settings = device.settings;
    for (auto it = keyTable.cbegin(); it != keyTable.cend(); ++it) {
        const auto value = values.constFind(it.key());
        if (value == values.cend())
            continue;
        const ConfigKeyEntry &entry = it.value();
        const QString &key = entry.settingKey;
        if (key == QLatin1String(kFiberType)) {
            settings.insert(key, convertValue(*value, entry).toInt());
        } else if (key == QLatin1String(kFieldSize)) {
            // One size serves both sides, so 110 gives a square field of 110 by 110. It goes into
            // the profile's own members, not into the settings object.
            const float size = asFloat(convertValue(*value, entry));
            device.width = size;
            device.height = size;
        } else if (key == QLatin1String(kCorrectionFile)) {
            // Stores the path of the copy, not the one named in the file. With no valid copy the
            // setting stays as it was.
            if (corOk)
                settings.insert(key, corCopyPath);
        } else if (key == QLatin1String(kEnableCorFile)) {
            continue;
        } else {
            const QVariant converted = convertValue(*value, entry);
            switch (entry.kind) {
            case ConfigKeyEntry::Boolean:
                settings.insert(key, converted.toBool());
                break;
            case ConfigKeyEntry::Real: {
                // A huge value scaled past single precision is left out: the device keeps its
                // default instead of a setting JSON cannot hold.
                const float real = asFloat(converted);
                if (std::isfinite(real))
                    settings.insert(key, double(real));
                break;
            }
            case ConfigKeyEntry::Integer:
                settings.insert(key, nearestInt(asFloat(converted)));
                break;
            default:
                settings.insert(key, converted.toString());
                break;
            }
        }
    }
    if (importForm != Form::TarvoDesk)
        return;
    // Runs after the loop so that it overrides the number from the file. MOPA is tested first
    // because code 3 sets both flags and would otherwise be stored as plain fiber. With neither
    // flag, as for CO2 and UV, the file's number stays.
    if (laserFlags.isMOPA)
        settings.insert(QLatin1String(kFiberType), kMopaFiberType);
    else if (laserFlags.isFiber)
        settings.insert(QLatin1String(kFiberType), kPlainFiberType);

    // TarvoDesk names the galvos by axis; with X and Y exchanged, galvo 1 is the Y galvo.
    const QJsonValue isX = settings.value(QLatin1String(kGalvo1IsX));
    // A missing or non-boolean value counts as not exchanged.
    if (!isX.isBool() || isX.toBool())
        return;
    const auto number = [&settings](const char *name) {
        const QJsonValue v = settings.value(QLatin1String(name));
        return v.isDouble() ? v.toDouble() : kMissingGalvoValue;
    };
    for (const auto &pair : kGalvoPairs) {
        // Both values are read before either is written: number() looks at the live settings, so
        // an insert in between would give the second value twice. With only Galvo_1_Scale present,
        // at 0.98, galvo 1 ends at 1 and galvo 2 at 0.98.
        const double first = number(pair[0]);
        const double second = number(pair[1]);
        settings.insert(QLatin1String(pair[0]), second);
        settings.insert(QLatin1String(pair[1]), first);
    }
}
