// The flavour keys custom G-code devices store and the way back from a stored key to its flavour;
// the blocks and settings every flavour resolves from the built-in files, the loader's rules on
// small files of its own, and the device's own block texts.

#include "laser/gcode/CustomGCodeDialect.h"
#include "laser/gcode/CustomGCodeProfiles.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Checks that the two directions agree: flavorName turns an index into the stored key and
// flavorIndex turns that key back into the same index.
TEST(CustomGCodeDialect, FlavorKeysAndBackAgain)
{
    // Listed in index order starting at flavour 1, since base has no key of its own. Index 2
    // therefore reads keys[1], "grbl_m3".
    const char *const keys[] = {"grbl",   "grbl_m3",  "grblhal", "gerbil_stm", "smoothie",
                                "marlin", "linuxcnc", "uccnc",   "rrf",        "masso"};
    // No defaults are loaded here: the key table does not depend on the blocks file.
    const CustomGCodeBlocks blocks;
    const CustomGCodeProfiles profiles(blocks);
    for (int index = 1; index <= 10; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(CustomGCodeDialect::flavorName(index), QLatin1String(keys[index - 1]));
        EXPECT_EQ(profiles.flavorIndex(QLatin1String(keys[index - 1])), index);
    }
    // Index 0 is valid but has an empty name, just like an index out of range, so an empty name
    // alone does not tell the two apart.
    for (int outside : {0, 11, -1})
        EXPECT_TRUE(CustomGCodeDialect::flavorName(outside).isEmpty()) << outside;
    // Names no flavour has, an empty one and a differently cased one, stand for the base.
    for (const char *unknown : {"", "GRBL", "base", "fluidnc"})
        EXPECT_EQ(profiles.flavorIndex(QLatin1String(unknown)), 0) << unknown;
}

// Flavour 2 is grbl_m3, whose resolved tool_on is M3 where base and grbl have M4.
TEST(CustomGCodeProfiles, OnlyGrblM3LacksVariablePower)
{
    const CustomGCodeBlocks blocks;
    for (int index = 0; index <= 10; ++index)
        EXPECT_EQ(flavorSupportsVariablePower(blocks, index), index != 2) << index;
}

namespace {

// Pairs of key and text, 24 in all. The empty texts must stay in the list: a resolved flavour
// holds those keys too, and the tests compare whole maps.
const char *const kBaseBlocks[][2] = {
    {"home", "G28"},
    {"focus_z", ""},
    {"start_user", ""},
    {"end_user", ""},
    {"tool_on", "M4"},
    {"alt_tool_on", ""},
    {"tool_off", "M5"},
    {"tool_change", "T{tool}"},
    {"fire_on", ""},
    {"fire_off", ""},
    {"pierce", "M3\nG1 F100 S{power}\nG4 P{dwell}\nG1 S0\nG0\nM5"},
    {"air_on", "M8"},
    {"air_off", "M9"},
    {"op_start", ""},
    {"move_cut", "G1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[S]{power}[F]{speed}"},
    {"raster", ""},
    {"move_rapid", "G0 [X]{x}[Y]{y}[Z]{z}[A]{rot}"},
    {"safe_rapid", "G30"},
    {"abort", ""},
    {"pause", ""},
    {"resume", ""},
    {"end_cmd", "M2"},
    {"get_pos", "?"},
    {"dwell", "G4 P{dwell}"},
};

// One block whose text is not base's. The pointers refer to string literals, so copying the struct
// or returning lists of it by value leaves them valid.
struct Differs
{
    const char *key;
    const char *text;
};

// Where each flavour's resolved blocks differ from base's, written out in full for every
// flavour (inherited ones included).
const std::vector<Differs> kGrblBlocks = {
    {"abort", "\\x18"},
    {"home", "$H"},
    {"pause", "!"},
    {"resume", "~"},
    {"pierce", "M3\nG1 F100 S{power}\nG4 P{dwell}\nG1 S0\nG0\nM4"},
    {"fire_on", "M3\nG1 F100 S{power}"},
    {"fire_off", "S0\nG0\nM5"},
};

// Works on a copy of the grbl list, so flavour 1's expectations stay as they are. The added row
// matters because grbl itself keeps base's M4 for tool_on.
std::vector<Differs> grblM3Blocks()
{
    std::vector<Differs> d = kGrblBlocks;
    d.push_back({"tool_on", "M3"});
    return d;
}

// Power is not part of the move here: move_cut lacks base's [S]{power}, and raster sets the power
// in an M106 line before each move.
const std::vector<Differs> kMarlinBlocks = {
    {"move_cut", "G1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[F]{speed}"},
    {"raster", "M106 S{power}\nG1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[F]{speed}"},
    {"tool_off", "M106 S0 ;tool off"},
    {"tool_on", "M106 S{power} ;tool on"},
    {"fire_on", "M03 M106 P{power}"},
    // Its own tool-off word, then the laser off: the test fire ends.
    {"fire_off", "M106 S0\nM5"},
    {"get_pos", "M114"},
};

// Only four blocks differ. The pierce text stays base's, which a later check confirms by comparing
// the two flavours directly.
const std::vector<Differs> kSmoothieBlocks = {
    {"air_off", "M107"},
    {"air_on", "M106"},
    {"fire_on", "fire {power}"},
    {"fire_off", "fire 0"},
};

// As with marlin, raster puts the power on a line of its own ahead of the move, here with M67, but
// move_cut remains base's.
const std::vector<Differs> kLinuxCncBlocks = {
    {"raster", "M67 E0 Q{power}\nG1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[F]{speed}"},
    {"tool_off", "M67 E0 Q0"},
    {"tool_on", "M67 E0 Q{power}"},
    {"fire_on", "M67 E0 Q{power}"},
    {"fire_off", "M67 E0 Q0"},
};

// Flavours 0, 3, 8, 9 and 10 fall to the default and so resolve to exactly base's blocks. Flavour
// 4 shares the grbl list.
std::vector<Differs> differsFor(int index)
{
    switch (index) {
    case 1: return kGrblBlocks;
    case 2: return grblM3Blocks();
    case 4: return kGrblBlocks;
    case 5: return kSmoothieBlocks;
    case 6: return kMarlinBlocks;
    case 7: return kLinuxCncBlocks;
    default: return {};
    }
}

// Builds the full expected map by laying a flavour's differences over base. The base rows must go
// in first, because insert replaces the text of an existing key: for index 2, tool_on is first M4
// and then M3. Each differing key is already in base, so the result has 24 entries for every
// flavour.
QMap<QString, QString> expectedBlocks(int index)
{
    QMap<QString, QString> blocks;
    for (const auto &row : kBaseBlocks)
        blocks.insert(QLatin1String(row[0]), QString::fromLatin1(row[1]));
    for (const Differs &d : differsFor(index))
        blocks.insert(QLatin1String(d.key), QString::fromLatin1(d.text));
    return blocks;
}

// The resolved settings of flavours 0 to 10.
const FlavorSettings kSettings[] = {
    {false, false, false, false, true, 1, 115200, 0, 128},
    {true, false, false, false, true, 1000, 115200, 0, 127},
    {true, false, false, false, true, 255, 115200, 0, 127},
    {false, false, false, false, true, 1, 115200, 0, 128},
    {true, true, false, false, true, 1000, 230400, 0, 250},
    {true, true, true, true, true, 1, 115200, 0, 248},
    {true, true, false, false, true, 255, 250000, 0, 127},
    {false, false, false, false, true, 1, 115200, 0, 128},
    {false, false, false, false, true, 1, 115200, 0, 128},
    {false, false, false, false, true, 1, 115200, 0, 128},
    {false, false, false, false, true, 1, 115200, 0, 128},
};

// Packs a record into one string so that a single comparison covers all nine fields and a failure
// shows both records whole. The five flags print as 0 or 1 without gaps, then the four numbers
// follow: the first row of kSettings gives "00001 1 115200 0 128".
std::string describe(const FlavorSettings &s)
{
    return std::to_string(s.AllowComms) + std::to_string(s.DwellIsMilliseconds)
        + std::to_string(s.UseHardwareFlow) + std::to_string(s.EnableDTR)
        + std::to_string(s.IsTextBased) + " " + std::to_string(s.S_Scale) + " "
        + std::to_string(s.BaudRate) + " " + std::to_string(s.TransferMode) + " "
        + std::to_string(s.TargetBufferSize);
}

} // namespace

// Follows each flavour through both stages: the resolved texts from defaultBlocks, then the
// programs compiled from them into the shared blocks object.
TEST(CustomGCodeProfiles, EveryFlavourResolvesTheShippedBlocks)
{
    CustomGCodeBlocks blocks;
    // Set before anything is compiled, because marlin's tool_on and tool_off texts end in a ;
    // comment.
    blocks.setCommentChars(u';', QChar(), false);
    CustomGCodeProfiles profiles(blocks);
    ASSERT_TRUE(profiles.loadCustomGCodeDefaults());
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE(index);
        // The profiles object works on the blocks object it was given, so selecting a flavour here
        // shows up in blocks.flavor(). It must come before loadDefaultsForFlavor, which compiles
        // for the selected flavour.
        profiles.setFlavor(index);
        EXPECT_EQ(blocks.flavor(), index);
        // With false the device's own texts would take part, but none are set here, so the outcome
        // is the plain defaults.
        profiles.loadDefaultsForFlavor(false);
        const QMap<QString, QString> want = expectedBlocks(index);
        // Whole maps are compared, so an extra key fails as surely as a missing key or a wrong
        // text.
        EXPECT_EQ(profiles.defaultBlocks(index), want);
        // What was compiled is exactly that set.
        EXPECT_TRUE(blocks.allCompiled()) << blocks.errors().keys().join(u',').toStdString();
        // Keys with an empty text are included: focus_z, for one, must still have a program, whose
        // source is empty. The source is the text as written, with marlin's comments kept.
        for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const std::optional<CustomGCodeProgram> program = blocks.getProgram(it.key());
            ASSERT_TRUE(program.has_value());
            EXPECT_EQ(program->source, it.value());
        }
        // The same object is recompiled for each flavour, and a key that no default names must not
        // turn up in any round.
        EXPECT_FALSE(blocks.getProgram(QStringLiteral("on_connect")).has_value());
    }
    // The escape is the four characters of its text in the file.
    EXPECT_EQ(profiles.defaultBlocks(1).value(QStringLiteral("abort")).size(), 4);
    // marlin names no parent: base's rapid, and its empty job end gives base's M2.
    EXPECT_EQ(profiles.defaultBlocks(6).value(QStringLiteral("move_rapid")),
              QStringLiteral("G0 [X]{x}[Y]{y}[Z]{z}[A]{rot}"));
    EXPECT_EQ(profiles.defaultBlocks(6).value(QStringLiteral("end_cmd")), QStringLiteral("M2"));
    EXPECT_EQ(profiles.defaultBlocks(5).value(QStringLiteral("pierce")),
              profiles.defaultBlocks(0).value(QStringLiteral("pierce")));
    // Whole-map equality between flavours: 4 adds nothing to grbl's blocks, while 3 and 10 add
    // nothing to base's.
    EXPECT_EQ(profiles.defaultBlocks(4), profiles.defaultBlocks(1));
    EXPECT_EQ(profiles.defaultBlocks(3), profiles.defaultBlocks(0));
    EXPECT_EQ(profiles.defaultBlocks(10), profiles.defaultBlocks(0));
    EXPECT_EQ(profiles.defaultBlocks(0).size(), 24);
}

// Settings are resolved when the object is constructed, so a const object is enough and neither a
// load call nor a selected flavour is needed.
TEST(CustomGCodeProfiles, EveryFlavourResolvesTheShippedSettings)
{
    const CustomGCodeBlocks blocks;
    const CustomGCodeProfiles profiles(blocks);
    EXPECT_TRUE(profiles.profilesLoaded());
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE(index);
        const FlavorSettings got = profiles.flavorSettings(index);
        // The table is indexed by flavour number, so its rows must stay in that order. The fields
        // are compared one by one to let a failure name the setting.
        const FlavorSettings &want = kSettings[index];
        EXPECT_EQ(got.AllowComms, want.AllowComms);
        EXPECT_EQ(got.DwellIsMilliseconds, want.DwellIsMilliseconds);
        EXPECT_EQ(got.UseHardwareFlow, want.UseHardwareFlow);
        EXPECT_EQ(got.EnableDTR, want.EnableDTR);
        EXPECT_EQ(got.IsTextBased, want.IsTextBased);
        EXPECT_EQ(got.S_Scale, want.S_Scale);
        EXPECT_EQ(got.BaudRate, want.BaudRate);
        EXPECT_EQ(got.TransferMode, want.TransferMode);
        EXPECT_EQ(got.TargetBufferSize, want.TargetBufferSize);
    }
    // Outside the table: base's record.
    EXPECT_EQ(describe(profiles.flavorSettings(11)), describe(kSettings[0]));
    EXPECT_EQ(describe(profiles.flavorSettings(-1)), describe(kSettings[0]));
}

// Three key lists are easily mixed up. tool_change has a default text but is neither offered nor
// titled, home_x is offered without a title, and get_status is both offered and titled but has no
// default.
TEST(CustomGCodeProfiles, NamesAndTheBlockVocabulary)
{
    // Each row is the stored key and the display name, by flavour index. Base has neither, so its
    // two strings are empty.
    const char *const names[][2] = {
        {"", ""},           {"grbl", "GRBL"},         {"grbl_m3", "GRBL M3"},
        {"grblhal", "grblHAL"}, {"gerbil_stm", "GRBL-STM"}, {"smoothie", "Smoothie"},
        {"marlin", "Marlin"}, {"linuxcnc", "LinuxCNC"}, {"uccnc", "UCCNC"},
        {"rrf", "Duet / RRF"}, {"masso", "Masso"},
    };
    CustomGCodeBlocks blocks;
    const CustomGCodeProfiles profiles(blocks);
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(profiles.flavorName(index), QLatin1String(names[index][0]));
        EXPECT_EQ(profiles.flavorDisplayName(index), QLatin1String(names[index][1]));
    }
    for (int outside : {11, -1}) {
        EXPECT_TRUE(profiles.flavorName(outside).isEmpty());
        EXPECT_TRUE(profiles.flavorDisplayName(outside).isEmpty());
    }
    EXPECT_EQ(profiles.flavorIndex(QStringLiteral("rrf")), 9);
    // "Marlin" is a display name, not a key. Looking up a flavour by it gives base rather than 6,
    // so stored values must be keys.
    EXPECT_EQ(profiles.flavorIndex(QStringLiteral("Marlin")), 0);

    // List equality includes order, and this order is not alphabetical, so a key added to the
    // vocabulary has to be placed here at the same position.
    const QStringList offered = {
        "home",       "home_x",     "home_y",   "home_z",      "focus_z",  "start_user",
        "end_user",   "tool_on",    "alt_tool_on", "tool_off", "tool_probe", "probe",
        "fire_on",    "fire_off",   "pierce",   "dwell",       "air_on",   "air_off",
        "coolant_on", "coolant_off", "vacuum_on", "vacuum_off", "op_start", "move_cut",
        "raster",     "move_rapid", "safe_rapid", "abort",     "pause",    "resume",
        "end_cmd",    "get_pos",    "get_status",
    };
    EXPECT_EQ(blocks.offeredKeys(), offered);
    EXPECT_EQ(blocks.offeredKeys().size(), 33);

    // Unlike the offered keys, these are in alphabetical order.
    const QStringList titled = {
        "abort",   "air_off",    "air_on",   "alt_tool_on", "dwell",    "end_cmd",
        "end_user", "fire_off",  "fire_on",  "focus_z",     "get_pos",  "get_status",
        "home",    "move_cut",   "move_rapid", "op_start",  "pause",    "pierce",
        "raster",  "resume",     "safe_rapid", "start_user", "tool_off", "tool_on",
    };
    EXPECT_EQ(blocks.titledKeys(), titled);
    EXPECT_EQ(blocks.blockTitle(QStringLiteral("op_start")), QStringLiteral("Layer Start"));
    EXPECT_EQ(blocks.blockHelp(QStringLiteral("get_status")),
              QStringLiteral("Get status command (often the same as Get Position)"));
    EXPECT_TRUE(blocks.blockTitle(QStringLiteral("zero_x")).isEmpty());
    EXPECT_TRUE(blocks.blockTitle(QStringLiteral("on_connect")).isEmpty());
    // The only pair leads from raster to move_cut. Base's raster text is empty, whereas marlin and
    // linuxcnc have one of their own.
    EXPECT_EQ(blocks.substitutes(),
              (QMap<QString, QString>{{QStringLiteral("raster"), QStringLiteral("move_cut")}}));

    // Rebuilding after new comment characters gives the same vocabulary.
    blocks.setCommentChars(u'(', u')', true);
    EXPECT_EQ(blocks.offeredKeys(), offered);
    EXPECT_EQ(blocks.titledKeys(), titled);
}

// Uses small files in memory, so each rule can be seen apart from the contents of the built-in
// ones.
TEST(CustomGCodeProfiles, LoaderRulesOnSmallFiles)
{
    // Each entry tries one rule: a text given as a list with values that are not strings, a number
    // as text, a parent nobody defines, a flavour outside the table, and a parent in the wrong
    // case. In this raw string \n is two characters, which the JSON parser turns into a line
    // break.
    const QByteArray defaults = R"({
        "base": {"blocks": {"home": ["G28", 5, " G0", null, "\n", "M5"], "end_cmd": 7,
                            "tool_on": "M4", "move_cut": "G1 X{x}"}},
        "grbl": {"inherits": "nobody", "blocks": {"tool_on": "", "home": "$H"}},
        "marlin": {"inherits": "grbl", "blocks": {"tool_on": "M106 S{power}"}},
        "fluidnc": {"blocks": {"home": "never"}},
        "smoothie": {"inherits": "Marlin"}
    })";
    CustomGCodeBlocks blocks;
    CustomGCodeProfiles profiles(blocks);
    ASSERT_TRUE(profiles.loadCustomGCodeDefaults(defaults));
    profiles.loadDefaultsForFlavor(true);
    const QMap<QString, QString> base = profiles.defaultBlocks(0);
    // The strings are joined with nothing between them and the 5 and the null are skipped: "G28",
    // " G0", a line break and "M5". Line breaks therefore have to be written in the list.
    EXPECT_EQ(base.value(QStringLiteral("home")), QStringLiteral("G28 G0\nM5"));
    // A value that is neither text nor list does not drop its key; the key stays with an empty
    // text.
    EXPECT_TRUE(base.contains(QStringLiteral("end_cmd")));
    EXPECT_EQ(base.value(QStringLiteral("end_cmd")), QString());
    // An unknown parent is base; an empty text inherits.
    EXPECT_EQ(profiles.defaultBlocks(1).value(QStringLiteral("tool_on")), QStringLiteral("M4"));
    EXPECT_EQ(profiles.defaultBlocks(1).value(QStringLiteral("home")), QStringLiteral("$H"));
    // Two steps of inheritance: marlin has no home, so it takes grbl's $H and not base's text. Had
    // smoothie's parent "Marlin" been matched, smoothie would get $H as well.
    EXPECT_EQ(profiles.defaultBlocks(6).value(QStringLiteral("home")), QStringLiteral("$H"));
    // Parent names are case-sensitive too.
    EXPECT_EQ(profiles.defaultBlocks(5), base);

    // Null and a real false or 0 are mixed on purpose: only null or a missing name inherits. The
    // lower-case "baudrate" and the unknown "Speed" are there to be ignored.
    const QByteArray config = R"({
        "base": {"config": {"AllowComms": true, "S_Scale": 1000, "BaudRate": 115200,
                            "IsTextBased": true, "TargetBufferSize": 128, "baudrate": 9600,
                            "Speed": 3}},
        "grbl": {"inherits": "base", "config": {"AllowComms": null, "IsTextBased": false,
                                                 "S_Scale": 0, "BaudRate": null}},
        "grbl_m3": {"inherits": "grbl"},
        "marlin": {"inherits": "grbl", "config": {"TransferMode": 1}},
        "masso": {"config": {"UseHardwareFlow": true}}
    })";
    // This constructor takes the settings JSON directly in place of the built-in profiles.
    const CustomGCodeProfiles read(blocks, config);
    const FlavorSettings grbl = read.flavorSettings(1);
    EXPECT_TRUE(grbl.AllowComms);
    EXPECT_FALSE(grbl.IsTextBased);
    // Grbl's own 0 wins over base's 1000. For settings 0 is a value, whereas for blocks an empty
    // text means inherit.
    EXPECT_EQ(grbl.S_Scale, 0);
    EXPECT_EQ(grbl.BaudRate, 115200);
    // Grbl does not name this setting at all, which works like the null on its BaudRate: base's
    // 128 comes through.
    EXPECT_EQ(grbl.TargetBufferSize, 128);
    // No "config": dropped, "inherits" with it, so base's record.
    EXPECT_EQ(describe(read.flavorSettings(2)), describe(read.flavorSettings(0)));
    // Marlin mixes three levels: AllowComms and 115200 come from base through grbl's nulls,
    // IsTextBased false and scale 0 from grbl, and only the 1 for TransferMode is its own.
    EXPECT_EQ(describe(read.flavorSettings(6)), "10000 0 115200 1 128");
    // Masso names no parent, so it falls back to base: flags one and five are base's and the
    // middle one is its own.
    EXPECT_EQ(describe(read.flavorSettings(10)), "10101 1000 115200 0 128");
    // Only the nine names are read.
    EXPECT_EQ(describe(read.flavorSettings(0)), "10001 1000 115200 0 128");
}

TEST(CustomGCodeProfiles, BrokenFilesAreLoggedAndChangeNothingCompiled)
{
    CustomGCodeBlocks blocks;
    testsupport::LogCapture log;
    // The capture has to exist before this line, because the constructor does the parsing and logs
    // the error. A broken file leaves a usable object that reports it through profilesLoaded.
    const CustomGCodeProfiles broken(blocks, QByteArray("{\"base\": {\"config\": "));
    EXPECT_TRUE(log.contains(QStringLiteral("Error parsing custom gcode profiles:")));
    EXPECT_FALSE(broken.profilesLoaded());
    // Every flavour then has an empty profile: all off and 0, communication included.
    for (int index = 0; index <= 10; ++index)
        EXPECT_EQ(describe(broken.flavorSettings(index)), "00000 0 0 0 0") << index;

    CustomGCodeProfiles profiles(blocks);
    ASSERT_TRUE(profiles.loadCustomGCodeDefaults());
    // Grbl is chosen because its home is $H. Base's text and the one in the later file without a
    // base are both G28, so either of them slipping through would show.
    profiles.setFlavor(1);
    profiles.loadDefaultsForFlavor(false);
    ASSERT_TRUE(blocks.blockExists(QStringLiteral("home")));

    // Emptied first, so that a message from an earlier step cannot satisfy the checks below.
    log.clear();
    // A failed load also discards the defaults loaded before it: the next loadDefaultsForFlavor
    // finds no base and compiles nothing, even though good defaults were present a moment ago.
    EXPECT_FALSE(profiles.loadCustomGCodeDefaults(QByteArray("[1, 2")));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Error parsing custom gcode defaults:")));
    profiles.loadDefaultsForFlavor(false);
    EXPECT_TRUE(log.contains(QStringLiteral("No base default gcode blocks found!")));
    // The blocks compiled before stay.
    EXPECT_EQ(blocks.getProgram(QStringLiteral("home"))->source, QStringLiteral("$H"));

    // A file without a base entry is no better.
    log.clear();
    // The load succeeds because the JSON itself parses. The lack of a base entry is reported only
    // by loadDefaultsForFlavor, so a true result here does not mean there is anything to compile.
    EXPECT_TRUE(profiles.loadCustomGCodeDefaults(QByteArray(R"({"grbl": {"blocks": {"home": "G28"}}})")));
    profiles.loadDefaultsForFlavor(false);
    EXPECT_TRUE(log.contains(QStringLiteral("No base default gcode blocks found!")));
    EXPECT_EQ(blocks.getProgram(QStringLiteral("home"))->source, QStringLiteral("$H"));
}

// A flavour that leads back to itself must neither hang nor lose its values: it keeps what it
// gives, and the rest still comes from base.
TEST(CustomGCodeProfiles, InheritanceCyclesEndAtBase)
{
    struct Case
    {
        const char *name;
        const char *config;
        const char *cycleKey;
    };
    // The first case is a flavour naming itself, the second a loop of two. In the second the walk
    // goes grbl, marlin, grbl, and the log names grbl, the key where it comes round again.
    const Case cases[] = {
        {"self", R"({"base": {"config": {"BaudRate": 115200, "S_Scale": 1}},
                     "grbl": {"inherits": "grbl", "config": {"S_Scale": 1000}}})",
         "grbl"},
        {"two", R"({"base": {"config": {"BaudRate": 115200, "S_Scale": 1}},
                    "grbl": {"inherits": "marlin", "config": {"S_Scale": 1000}},
                    "marlin": {"inherits": "grbl", "config": {"TargetBufferSize": 64}}})",
         "grbl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, made before the profiles object because the cycle is logged
        // during construction. Both cases expect the same key, so a shared log could hide a
        // missing message.
        testsupport::LogCapture log;
        const CustomGCodeBlocks blocks;
        const CustomGCodeProfiles profiles(blocks, QByteArray(c.config));
        EXPECT_TRUE(log.contains(QStringLiteral("Custom gcode flavour inheritance cycle at ")
                                 + QLatin1String(c.cycleKey)));
        const FlavorSettings grbl = profiles.flavorSettings(1);
        EXPECT_EQ(grbl.S_Scale, 1000);
        EXPECT_EQ(grbl.BaudRate, 115200);
        // In the first case marlin is not in the file and gets base's record. In the second it is
        // inside the loop and still reaches base's BaudRate.
        const FlavorSettings marlin = profiles.flavorSettings(6);
        EXPECT_EQ(marlin.BaudRate, 115200);
    }

    // The same for the default blocks.
    testsupport::LogCapture log;
    CustomGCodeBlocks blocks;
    CustomGCodeProfiles profiles(blocks);
    ASSERT_TRUE(profiles.loadCustomGCodeDefaults(QByteArray(R"({
        "base": {"blocks": {"home": "G28", "end_cmd": "M2"}},
        "grbl": {"inherits": "marlin", "blocks": {"home": "$H"}},
        "marlin": {"inherits": "grbl", "blocks": {"end_cmd": ""}},
        "uccnc": {"inherits": "uccnc"}})")));
    // For marlin, end_cmd is empty in its own entry and absent from grbl, the other half of the
    // loop, so the only source left is base's M2.
    profiles.setFlavor(6);
    profiles.loadDefaultsForFlavor(true);
    EXPECT_TRUE(log.contains(QStringLiteral("Custom gcode flavour inheritance cycle at grbl")));
    // The uccnc cycle is logged although flavour 6 is selected, so resolving is not limited to the
    // selected flavour.
    EXPECT_TRUE(log.contains(QStringLiteral("Custom gcode flavour inheritance cycle at uccnc")));
    EXPECT_EQ(blocks.getProgram(QStringLiteral("end_cmd"))->source, QStringLiteral("M2"));
    // Flavour 8 is uccnc, which names only itself and has no blocks, leaving exactly base's.
    EXPECT_EQ(profiles.defaultBlocks(8), profiles.defaultBlocks(0));
}

// The flag of loadDefaultsForFlavor decides whether the device's texts count: false lays them over
// the flavour's defaults, true compiles the defaults alone.
TEST(CustomGCodeProfiles, DeviceBlocksReplaceOnlyKnownDefaults)
{
    CustomGCodeBlocks blocks;
    blocks.setCommentChars(u';', QChar(), false);
    CustomGCodeProfiles profiles(blocks);
    ASSERT_TRUE(profiles.loadCustomGCodeDefaults());
    profiles.setFlavor(1);
    // deviceBlocks() gives access to the object's own map, and the inserts take effect at the next
    // loadDefaultsForFlavor. The three entries are a replacement, a key without a default, and a
    // null value for a key that has one.
    profiles.deviceBlocks().insert(QStringLiteral("move_cut"), QStringLiteral("G1 X{x} F{speed}"));
    profiles.deviceBlocks().insert(QStringLiteral("on_connect"), QStringLiteral("$X"));
    profiles.deviceBlocks().insert(QStringLiteral("home"), QVariant());

    profiles.loadDefaultsForFlavor(false);
    EXPECT_EQ(blocks.getProgram(QStringLiteral("move_cut"))->source,
              QStringLiteral("G1 X{x} F{speed}"));
    // A key no default names is never compiled.
    EXPECT_FALSE(blocks.getProgram(QStringLiteral("on_connect")).has_value());
    // An empty device text gives an empty block.
    EXPECT_FALSE(blocks.blockExists(QStringLiteral("home")));

    // The device's entries are still in the map but are passed over, so move_cut returns to the
    // default and home, emptied a moment ago, is grbl's $H again.
    profiles.loadDefaultsForFlavor(true);
    EXPECT_EQ(blocks.getProgram(QStringLiteral("move_cut"))->source,
              QStringLiteral("G1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[S]{power}[F]{speed}"));
    EXPECT_EQ(blocks.getProgram(QStringLiteral("home"))->source, QStringLiteral("$H"));
}
