// The capability answers of the core G-code firmwares, against the product's table.
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_LPC.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_Gerbil_STM.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include "support/MinimalProtocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The smallest generic G-code driver: the answers of the family's bases.
class BaseGCode : public Protocol_GCode
{
public:
    // These overrides only make the class usable as an object. The table asks it nothing but slots
    // 238, 244 and 245, and column 0 is traced as "base", so even the name does not appear in a
    // failure message.
    QString GetName() override { return QStringLiteral("Base"); }
    Protocol_GCode_Thread *CreateThread() override { return nullptr; }
    QByteArray AbortCommand() override { return {}; }
    QByteArray LaserOffCommand(bool, bool) override { return {}; }
    bool ReportsInInches() override { return false; }
};

// Columns: base, GRBL, GRBL-LPC, GRBL-M3, Gerbil-STM, Marlin, LinuxCNC, SnapMaker,
// Smoothieware, CanCam. 'y' yes, 'n' no.
struct Row
{
    // More than a label: in column 0, a slot of 238 or above switches the question from the
    // minimal protocol to the generic G-code driver.
    int slot;
    const char *name;
    // One letter for each driver, in column order. The letter at position c is judged against the
    // driver at index c, so its length must equal the number of columns.
    const char *answers;
    // Takes the common base type, so that one row can be put to all the drivers.
    std::function<bool(Protocol &)> ask;
};

// Slots 238, 244 and 245 exist on the G-code family only.
Protocol_GCode &gcode(Protocol &p)
{
    // A cast to a reference throws std::bad_cast on a mismatch instead of giving null, so only
    // drivers of the G-code family may be passed in.
    return dynamic_cast<Protocol_GCode &>(p);
}

// To read a row, count from 0: "yyyyyynyyy" for AllowsComms has its 'n' at position 6, which is
// LinuxCNC. In the same way the single 'y' of SupportsFocusHeight at position 7 is SnapMaker.
// LacksFastPausing is phrased as a lack, so its one 'n', at position 8, says that Smoothieware
// does not lack it. A new row also needs the row count in the test below raised.
const Row kRows[] = {
    {17, "IsGCodeBased", "nyyyyyyyyy", [](Protocol &p) { return p.IsGCodeBased(); }},
    {19, "AllowsComms", "yyyyyynyyy", [](Protocol &p) { return p.AllowsComms(); }},
    {26, "IsGrbl", "nyyyynnnnn", [](Protocol &p) { return p.IsGrbl(); }},
    {31, "SupportsMachineSettings", "nyyyyyyynn",
     [](Protocol &p) { return p.SupportsMachineSettings(); }},
    {35, "SupportsReadSimParams", "nyyyynnnnn",
     [](Protocol &p) { return p.SupportsReadSimParams(); }},
    {37, "SupportsDTR", "nyyynyyyny", [](Protocol &p) { return p.SupportsDTR(); }},
    {40, "SupportsBaudRate", "nynynyyyny", [](Protocol &p) { return p.SupportsBaudRate(); }},
    {43, "SupportsAutoPort", "ynynynnnyn", [](Protocol &p) { return p.SupportsAutoPort(); }},
    {44, "SupportsGCodeClustering", "nynnnnnnyn",
     [](Protocol &p) { return p.SupportsGCodeClustering(); }},
    {47, "SupportsUserOrigin", "nyyyyyyyyy", [](Protocol &p) { return p.SupportsUserOrigin(); }},
    {50, "SupportsGoToOrigin", "nyyyyynyyy", [](Protocol &p) { return p.SupportsGoToOrigin(); }},
    {52, "SupportsFinishPosition", "nyyyyyyyyy",
     [](Protocol &p) { return p.SupportsFinishPosition(); }},
    {56, "SupportsZAxis", "nyyyyyyyyy", [](Protocol &p) { return p.SupportsZAxis(); }},
    {60, "SupportsAutoFocus", "nnnnnyyyyn", [](Protocol &p) { return p.SupportsAutoFocus(); }},
    {61, "SupportsAAxis", "nyyyyyyyyy", [](Protocol &p) { return p.SupportsAAxis(); }},
    {63, "SupportsMaterialHeight", "nyyyyyyyyy",
     [](Protocol &p) { return p.SupportsMaterialHeight(); }},
    {64, "SupportsFocusHeight", "nnnnnnnynn", [](Protocol &p) { return p.SupportsFocusHeight(); }},
    {65, "SupportsSkipWhite", "nyyyyyyyyy", [](Protocol &p) { return p.SupportsSkipWhite(); }},
    {66, "HasConsole", "nyyyyyyyyy", [](Protocol &p) { return p.HasConsole(); }},
    {74, "SupportsConstantPower", "nynnnnnnnn",
     [](Protocol &p) { return p.SupportsConstantPower(); }},
    {75, "SupportsCutThrough", "nyyyynnnyn", [](Protocol &p) { return p.SupportsCutThrough(); }},
    {76, "SupportsStartEndPause", "nyyyyyyyyy",
     [](Protocol &p) { return p.SupportsStartEndPause(); }},
    {78, "SupportsOverscan", "nyyyyyyyyy", [](Protocol &p) { return p.SupportsOverscan(); }},
    {79, "SupportsG0Overscan", "nyyyynnnyy", [](Protocol &p) { return p.SupportsG0Overscan(); }},
    {80, "SupportsMachineCoordinates", "nyyyyyyyyy",
     [](Protocol &p) { return p.SupportsMachineCoordinates(); }},
    {81, "SupportsOutlineFrame", "nyyyyyyyyy",
     [](Protocol &p) { return p.SupportsOutlineFrame(); }},
    {89, "LacksFastPausing", "yyyyyyyyny", [](Protocol &p) { return p.LacksFastPausing(); }},
    {98, "UsesSScale", "nyyyyyyyny", [](Protocol &p) { return p.UsesSScale(); }},
    {101, "SupportsToolIndex", "nnnnnynnnn", [](Protocol &p) { return p.SupportsToolIndex(); }},
    {102, "SupportsM3Option", "nnnnnynynn", [](Protocol &p) { return p.SupportsM3Option(); }},
    {103, "SupportsInlinePower", "nnnnnynynn", [](Protocol &p) { return p.SupportsInlinePower(); }},
    {104, "SupportsLaserFire", "nyyyyyyyyn", [](Protocol &p) { return p.SupportsLaserFire(); }},
    {105, "SupportsAirAssistOptions", "nyyyyyyynn",
     [](Protocol &p) { return p.SupportsAirAssistOptions(); }},
    {153, "SupportsContinuousFrame", "nyyyyyyyyy",
     [](Protocol &p) { return p.SupportsContinuousFrame(); }},
    {174, "SupportsContinuousJogXY", "nyynynnnnn",
     [](Protocol &p) { return p.SupportsContinuousJogXY(); }},
    {215, "SupportsAxisCalibration", "nyyyynnnnn",
     [](Protocol &p) { return p.SupportsAxisCalibration(); }},
    {218, "Capability218", "yyyynyyyyy", [](Protocol &p) { return p.Capability218(); }},
    {238, "SupportsGrblJog", "nyynynnnnn", [](Protocol &p) { return gcode(p).SupportsGrblJog(); }},
    {244, "EndsProgramWithM2", "yyyyynnnyy",
     [](Protocol &p) { return gcode(p).EndsProgramWithM2(); }},
    {245, "DwellIsMilliseconds", "ynnnyyyyny",
     [](Protocol &p) { return gcode(p).DwellIsMilliseconds(); }},
};

} // namespace

// Puts each of the 40 questions to 10 columns, 400 answers in all. The drivers are freshly built,
// with no device set and no settings loaded, so these are their answers before any configuration.
TEST(GCodeCapabilities, EveryFirmwareAnswersItsColumn)
{
    // The order of the entries is the order of the letters in each row. A driver put in the middle
    // would shift the meaning of the letters after it, so a new one needs its letter at the same
    // position in all rows.
    std::vector<std::unique_ptr<Protocol>> columns;
    // Column 0 is a plain protocol outside the firmware drivers; it shows what a driver answers
    // when it overrides nothing for the slot.
    columns.emplace_back(new testsupport::MinimalProtocol);
    columns.emplace_back(new Protocol_GRBL);
    columns.emplace_back(new Protocol_GRBL_LPC);
    columns.emplace_back(new Protocol_GRBL_M3);
    columns.emplace_back(new Protocol_Gerbil_STM);
    columns.emplace_back(new Protocol_Marlin);
    columns.emplace_back(new Protocol_LinuxCNC);
    columns.emplace_back(new Protocol_SnapMaker);
    columns.emplace_back(new Protocol_Smoothie);
    columns.emplace_back(new Protocol_CanCam);
    // Kept out of the vector because it replaces column 0 for three rows only. As a local of the
    // test it outlives the loop that refers to it.
    BaseGCode baseGCode;

    // Catches a row lost or added by accident; the number has to be changed together with the
    // table.
    ASSERT_EQ(std::size(kRows), 40u);
    for (const Row &row : kRows) {
        // Must come before the inner loop, which indexes the string by column: a string that is
        // too short would be read past its end. Being an ASSERT, it ends the test instead of going
        // on.
        ASSERT_EQ(std::strlen(row.answers), columns.size()) << row.name;
        for (size_t c = 0; c < columns.size(); ++c) {
            // The G-code-only slots take their base answer from the generic G-code driver.
            Protocol &p = (c == 0 && row.slot >= 238) ? baseGCode : *columns[c];
            // Names slot, question and driver, since the comparison below would otherwise report
            // only two booleans.
            SCOPED_TRACE(testing::Message() << row.slot << " " << row.name << " on "
                                            << (c == 0 ? "base" : p.GetName().toStdString()));
            // Only 'y' stands for yes; any other letter is taken as no.
            EXPECT_EQ(row.ask(p), row.answers[c] == 'y');
        }
    }
}

// The two drivers differ in which axes can be rotary and in which of them has mode 1.
TEST(GCodeCapabilities, SnapMakerRotaryIsOnAxesOneAndFour)
{
    Protocol_SnapMaker snapMaker;
    Protocol_Marlin marlin;
    // Runs from 0 to 5 so that axes outside both supported sets are asked too.
    for (int axis = 0; axis <= 5; ++axis) {
        SCOPED_TRACE(axis);
        EXPECT_EQ(snapMaker.SupportsRotaryAxis(axis), axis == 1 || axis == 4);
        // Mode 1 belongs to axis 4 alone. Axis 1 is supported as well but answers 0, the same as
        // an unsupported axis, so the mode cannot tell whether an axis is supported.
        EXPECT_EQ(snapMaker.RotaryAxisMode(axis), axis == 4 ? 1 : 0);
        // Marlin takes axes 1 to 3 with mode 1 on axis 3. Axis 3 is therefore yes with mode 1 here
        // and no with mode 0 on SnapMaker, and axis 4 is the reverse.
        EXPECT_EQ(marlin.SupportsRotaryAxis(axis), axis >= 1 && axis <= 3);
        EXPECT_EQ(marlin.RotaryAxisMode(axis), axis == 3 ? 1 : 0);
    }
}
