// Python's json module judges the board parameter set: a default save against the hand-written
// golden set (key order, kinds and values; a float field compared as the double of the float),
// and a fixed-seed fuzz run of mutated sets whose saves must all read back.
#include "param/LmcParam.h"
#include "param/SeriObject.h"

#include "support/CountingErrorHandler.h"
#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kGolden = std::string(KF_SDK_DATA_DIR) + "/lmcparam-default.json";

// Prints one line per difference and then "compared", so output of exactly that word means that
// the walk finished and found nothing. Obj keeps an object as a list of pairs, which makes key
// order count, and it has to be tested before list because it is one. The type check comes first
// since Python holds 1, 1.0 and True equal. A golden 0.1 matches both 0.1 and 0.10000000149011612,
// its nearest float widened to double.
const std::string kCompareScript = R"PY(
import json, struct, sys
class Obj(list):
    pass
def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]
def same(path, want, got):
    if type(want) is not type(got):
        print('kind', path, type(want).__name__, type(got).__name__)
    elif isinstance(want, Obj):
        if [k for k, _ in want] != [k for k, _ in got]:
            print('keys', path, [k for k, _ in want], [k for k, _ in got])
        else:
            for (k, a), (_, b) in zip(want, got):
                same(path + '/' + k, a, b)
    elif isinstance(want, list):
        if len(want) != len(got):
            print('length', path, len(want), len(got))
        else:
            for i, (a, b) in enumerate(zip(want, got)):
                same('%s[%d]' % (path, i), a, b)
    elif isinstance(want, float):
        if got != want and got != f32(want):
            print('value', path, want, got)
    elif want != got:
        print('value', path, want, got)
golden = json.load(open(GOLDEN), object_pairs_hook=Obj)
same('', golden, json.loads(sys.stdin.read(), object_pairs_hook=Obj))
print('compared')
)PY";

std::string savedText(const LmcParam &set)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(set.save(obj), SdkError::Success);
    return obj.stringfy();
}

// Puts a line such as GOLDEN = '/data/set.json' ahead of the script. The path goes in unescaped,
// so it must hold no quote or backslash.
std::string withGolden(const std::string &script)
{
    return "GOLDEN = " + std::string("'") + kGolden + "'\n" + script;
}

TEST(LmcParamOracle, DefaultSetEqualsTheGoldenSet)
{
    const std::string text = savedText(LmcParam());
    sdktest::PythonAnswer answer = sdktest::runPython(withGolden(kCompareScript), text);
    // The output means nothing if Python did not run, hence the fatal check.
    ASSERT_TRUE(answer.ran) << answer.error;
    EXPECT_EQ(answer.output, "compared\n");

    // The golden set loads, and saves to the same text as a default set.
    std::ifstream file(kGolden);
    std::stringstream content;
    content << file.rdbuf();
    SeriObject golden(utils::JsonLoad::instance);
    ASSERT_EQ(golden.parser(content.str()), SdkError::Success);
    sdktest::CountingErrorHandler handler(utils::ErrorResponseType::Abort);
    LmcParam loaded;
    // Both values are moved away first, so that a load which skipped them would show up in the
    // saved text.
    loaded.galvoParam.setResolution(7);
    loaded.axParArray[1].setting.axisId = 9;
    ASSERT_EQ(loaded.load(golden), SdkError::Success);
    EXPECT_EQ(savedText(loaded), text);
    EXPECT_EQ(loaded.galvoParam.nCenter, 32768);
}

// stdout: one mutated golden set per line. Each set gets one to three mutations: a value of
// another kind, a dropped key, or an array grown to 10^4 entries.
const std::string kMutateScript = R"PY(
import copy, json, random
rng = random.Random(261)
golden = json.load(open(GOLDEN))
def places(node, out):
    if isinstance(node, dict):
        for k in list(node):
            out.append((node, k))
            places(node[k], out)
    elif isinstance(node, list):
        for i in range(len(node)):
            out.append((node, i))
            places(node[i], out)
    return out
others = ['text', 7, -1, 2.5, True, None, [], {}, 1e300, -2147483649, 18446744073709551615, [1, 'a'], {'x': 1}]
for n in range(90):
    doc = copy.deepcopy(golden)
    for _ in range(rng.randint(1, 3)):
        spots = places(doc, [])
        parent, key = rng.choice(spots)
        action = rng.random()
        arrays = [(p, k) for p, k in spots if isinstance(p[k], list)]
        if action < 0.4:
            parent[key] = copy.deepcopy(rng.choice(others))
        elif action < 0.7 and isinstance(parent, dict):
            del parent[key]
        elif arrays:
            p, k = rng.choice(arrays)
            seed = p[k][0] if p[k] else rng.choice([1.5, 3, True, {'x': 1}])
            p[k] = [copy.deepcopy(seed) for _ in range(10000)]
    print(json.dumps(doc))
)PY";

// Prints the number of lines and how many of them are not a JSON object. JSONDecodeError derives
// from ValueError, so a broken line is counted and the loop goes on.
const std::string kReadBackScript = R"PY(
import json, sys
lines = sys.stdin.read().splitlines()
bad = 0
for line in lines:
    try:
        doc = json.loads(line)
        if not isinstance(doc, dict):
            bad += 1
    except ValueError:
        bad += 1
print(len(lines), bad)
)PY";

TEST(LmcParamOracle, MutatedSetsLoadWithoutHarmAndSaveReadableText)
{
    // The generator's seed is fixed, so a rerun sees the same 90 sets.
    const sdktest::PythonAnswer sets = sdktest::runPython(withGolden(kMutateScript), "");
    ASSERT_TRUE(sets.ran) << sets.error;
    std::istringstream lines(sets.output);
    std::string line;
    std::string saved;
    int count = 0;
    int failedAbort = 0;
    while (std::getline(lines, line)) {
        SeriObject obj(utils::JsonLoad::instance);
        // Mutations change values and keys but not the syntax, so a line that does not parse is an
        // error in itself. json.dumps puts one document on one line.
        ASSERT_EQ(obj.parser(line), SdkError::Success);
        // One parsed object feeds two loads, each into a fresh set.
        for (const auto answer : {utils::ErrorResponseType::Abort, utils::ErrorResponseType::Ignore}) {
            sdktest::CountingErrorHandler handler(answer);
            LmcParam set;
            const SdkError result = set.load(obj);
            // Under Abort a mutated set may fail or load, since a mutation can happen to leave
            // valid values, so failures are only counted.
            if (answer == utils::ErrorResponseType::Abort && result != SdkError::Success)
                ++failedAbort;
            if (answer == utils::ErrorResponseType::Ignore) {
                EXPECT_EQ(result, SdkError::Success);
            }
            SeriObject out(utils::JsonSave::instance);
            // Saving must work even when the load stopped halfway and left part of the set at its
            // defaults.
            EXPECT_EQ(set.save(out), SdkError::Success);
            // One document per line, which the read-back script relies on for its count.
            saved += out.stringfy() + "\n";
            ++count;
        }
    }
    // 90 sets times two answers; the check also catches a loop that never ran.
    EXPECT_EQ(count, 180);
    // Only Abort loads are counted, so 90 is the most this can reach.
    EXPECT_GT(failedAbort, 30); // most mutations break the set
    const sdktest::PythonAnswer answer = sdktest::runPython(kReadBackScript, saved);
    ASSERT_TRUE(answer.ran) << answer.error;
    // 180 lines read, 0 of them bad.
    EXPECT_EQ(answer.output, "180 0\n");
}

} // namespace
