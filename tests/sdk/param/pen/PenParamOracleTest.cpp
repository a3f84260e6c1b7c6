// Python's json module reads a saved pen: the 22 scalars, then the five nested objects, each
// key once and of its kind; random pens come back field by field from the text Python writes.
#include "PenFields.h"

#include "param/SeriObject.h"
#include "param/pen/PenParam.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// stdin: one JSON object. stdout: "path kind" per member, depth first; "dup" on a repeated key.
const std::string kReadScript = R"PY(
import json, sys
class Obj(list):
    pass
def walk(path, v):
    if isinstance(v, Obj):
        keys = [k for k, _ in v]
        if len(set(keys)) != len(keys):
            print('dup', path)
        print(path or '/', 'object', len(v))
        for k, child in v:
            walk(path + '/' + k, child)
    else:
        print(path, {bool: 'bool', int: 'int', float: 'float', str: 'str'}[type(v)])
walk('', json.loads(sys.stdin.read(), object_pairs_hook=Obj))
)PY";

const std::string kRewriteScript = R"PY(
import json, sys
for line in sys.stdin:
    print(json.dumps(json.loads(line)))
)PY";

TEST(PenParamOracle, DefaultPenSavesScalarsThenNestedObjects)
{
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(PenParam().save(obj), SdkError::Success);
    const sdktest::PythonAnswer answer = sdktest::runPython(kReadScript, obj.stringfy());
    ASSERT_TRUE(answer.ran) << answer.error;
    EXPECT_EQ(answer.output,
              "/ object 27\n"
              "/penId int\n/penName str\n/bEnable bool\n/markCount int\n/runSpeed float\n/laserPower int\n"
              "/effectWaitTime int\n/current float\n/laserFreq float\n/pulseWidth float\n/mopaPulse int\n"
              "/openDelay int\n/shutDelay int\n/endDelay int\n/cornerDelay int\n/bChangeCornerDelay bool\n"
              "/pointTime int\n/openBehind int\n/jumpSpeed float\n/jumpMinDelay int\n/jumpMaxDelay int\n"
              "/jumpMaxDist float\n"
              "/pulsePoint object 2\n/pulsePoint/bEnable bool\n/pulsePoint/pulsePerPoint int\n"
              "/stepMark object 3\n/stepMark/bEnable bool\n/stepMark/stepDelay int\n/stepMark/stepLen float\n"
              "/wobble object 5\n/wobble/bEnable bool\n/wobble/wobbleType int\n/wobble/wobbleDiaX float\n"
              "/wobble/wobbleDiaY float\n/wobble/wobbleSpace float\n"
              "/optFocus object 4\n/optFocus/bEnable bool\n/optFocus/startLen float\n/optFocus/endLen float\n"
              "/optFocus/interrupAngle float\n"
              "/extParam object 0\n");
}

TEST(PenParamOracle, RandomPensComeBackFieldByField)
{
    std::mt19937_64 random(20261231);
    std::vector<PenParam> made(200);
    std::string input;
    for (PenParam &pen : made) {
        exttest::randomizePen(pen, random);
        SeriObject obj(utils::JsonSave::instance);
        ASSERT_EQ(pen.save(obj), SdkError::Success);
        input += obj.stringfy() + "\n";
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kRewriteScript, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string line;
    for (const PenParam &pen : made) {
        ASSERT_TRUE(std::getline(lines, line));
        SeriObject obj(utils::JsonLoad::instance);
        ASSERT_EQ(obj.parser(line), SdkError::Success);
        PenParam loaded;
        ASSERT_EQ(loaded.load(obj), SdkError::Success);
        EXPECT_EQ(exttest::penDifferences(pen, loaded), "") << line;
    }
}

} // namespace
