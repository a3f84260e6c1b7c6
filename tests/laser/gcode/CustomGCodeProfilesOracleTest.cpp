// The two built-in flavour files read by Python's json module and resolved by a short
// resolver of its own: the blocks and settings it gets must be the ones the program resolves.

#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// stdin: the defaults file's path, then the profiles file's. Prints one JSON object:
// "blocks" and "settings", each a list by flavour index 0 to 10.
const QByteArray kScript = R"PY(
import json
import sys

KEYS = ['base', 'grbl', 'grbl_m3', 'grblhal', 'gerbil_stm', 'smoothie', 'marlin', 'linuxcnc',
        'uccnc', 'rrf', 'masso']
FLAGS = ['AllowComms', 'DwellIsMilliseconds', 'UseHardwareFlow', 'EnableDTR', 'IsTextBased']
NUMBERS = ['S_Scale', 'BaudRate', 'TransferMode', 'TargetBufferSize']

defaults_path, profiles_path = sys.stdin.read().split('\n')[:2]
with open(defaults_path, encoding='utf-8') as f:
    defaults = json.load(f)
with open(profiles_path, encoding='utf-8') as f:
    profiles = json.load(f)

def parent(member):
    p = member.get('inherits')
    return KEYS.index(p) if isinstance(p, str) and p in KEYS else 0

def text(v):
    if isinstance(v, str):
        return v
    if isinstance(v, list):
        return ''.join(x for x in v if isinstance(x, str))
    return ''

raw_blocks = {}
for key, member in defaults.items():
    if key in KEYS:
        raw_blocks[KEYS.index(key)] = (parent(member),
                                       {k: text(v) for k, v in member.get('blocks', {}).items()})
raw_settings = {}
for key, member in profiles.items():
    if key in KEYS and 'config' in member:
        config = member['config']
        raw_settings[KEYS.index(key)] = (parent(member),
                                         {n: config[n] for n in FLAGS + NUMBERS if n in config})

# A child keeps what it gives unless it is empty (blocks) or null (settings); base is the root.
def resolve(raw, inherits):
    done = {0: dict(raw.get(0, (0, {}))[1])}
    def one(i, seen):
        if i in done:
            return done[i]
        p, own = raw.get(i, (0, {}))
        up = one(p, seen | {i}) if p not in seen else done[0]
        merged = dict(own)
        for k, v in up.items():
            if k not in own or inherits(own[k]):
                merged[k] = v
        done[i] = merged
        return merged
    return [one(i, set()) if i in raw else one(0, set()) for i in range(len(KEYS))]

blocks = resolve(raw_blocks, lambda v: v == '')
settings = []
for s in resolve(raw_settings, lambda v: v is None):
    settings.append([bool(s.get(n) or False) for n in FLAGS] + [int(s.get(n) or 0) for n in NUMBERS])
print(json.dumps({'blocks': blocks, 'settings': settings}))
)PY";

// The result goes to the script as a plain file path. The program side of the test is given no
// path at all and loads its built-in files by itself.
QString configPath(const char *name)
{
    return testsupport::dataPath(QStringLiteral("../../CoreGui/resources/configs/")
                                 + QLatin1String(name));
}

} // namespace

// Each side resolves inheritance on its own and the results are compared flavour by flavour, so a
// rule changed in the loader must be changed in the script's resolve() too.
TEST(CustomGCodeProfilesOracle, PythonResolvesTheSameBlocksAndSettings)
{
    // The script splits its input at newlines and takes the first two pieces, so the defaults path
    // must come first and each path must stand on its own line.
    const QByteArray paths = configPath("custom_gcode_defaults.json").toUtf8() + '\n'
        + configPath("custom_gcode_profiles.json").toUtf8() + '\n';
    const testsupport::ToolResult result = testsupport::runPython(kScript, paths);
    // These are ASSERTs because nothing after them means anything without the script's output. On
    // a non-zero exit the Python traceback becomes the failure text.
    ASSERT_TRUE(result.started) << "python3 did not start";
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const QJsonObject python = QJsonDocument::fromJson(result.out).object();
    const QJsonArray blocksByFlavor = python.value(QStringLiteral("blocks")).toArray();
    const QJsonArray settingsByFlavor = python.value(QStringLiteral("settings")).toArray();
    // Output that is not a JSON object parses to an empty one, whose arrays have size 0, so bad
    // output stops here instead of passing as eleven empty flavours. The raw output is printed to
    // show what came back.
    ASSERT_EQ(blocksByFlavor.size(), 11) << result.out.constData();
    ASSERT_EQ(settingsByFlavor.size(), 11);

    CustomGCodeBlocks blocks;
    CustomGCodeProfiles profiles(blocks);
    // The constructor has already read the settings; the default blocks need this separate load.
    ASSERT_TRUE(profiles.loadCustomGCodeDefaults());
    // One call serves the whole loop below, which asks for the blocks of all eleven flavours
    // without selecting any of them.
    profiles.loadDefaultsForFlavor(true);
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE(index);
        const QJsonObject want = blocksByFlavor.at(index).toObject();
        const QMap<QString, QString> got = profiles.defaultBlocks(index);
        // Both key lists come out sorted, so file order does not matter. This check is needed
        // beside the loop below: the loop walks only the program's keys and would not notice one
        // that Python alone has.
        EXPECT_EQ(got.keys(), want.keys());
        for (auto it = got.constBegin(); it != got.constEnd(); ++it)
            EXPECT_EQ(it.value(), want.value(it.key()).toString()) << it.key().toStdString();

        // The nine values are positional: the script's FLAGS fill 0 to 4 and its NUMBERS 5 to 8,
        // so BaudRate, the second number, is at 6. Reordering either list in the script means
        // renumbering the checks below.
        const QJsonArray s = settingsByFlavor.at(index).toArray();
        ASSERT_EQ(s.size(), 9);
        // A setting that is missing or still null after inheritance arrives from the script as
        // false or 0, so the program must give the same for it.
        const FlavorSettings f = profiles.flavorSettings(index);
        EXPECT_EQ(f.AllowComms, s.at(0).toBool());
        EXPECT_EQ(f.DwellIsMilliseconds, s.at(1).toBool());
        EXPECT_EQ(f.UseHardwareFlow, s.at(2).toBool());
        EXPECT_EQ(f.EnableDTR, s.at(3).toBool());
        EXPECT_EQ(f.IsTextBased, s.at(4).toBool());
        EXPECT_EQ(f.S_Scale, s.at(5).toInt());
        EXPECT_EQ(f.BaudRate, s.at(6).toInt());
        EXPECT_EQ(f.TransferMode, s.at(7).toInt());
        EXPECT_EQ(f.TargetBufferSize, s.at(8).toInt());
    }
}
