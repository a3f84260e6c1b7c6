// Python's json module reads the saved text as any outside reader would: the keys in their
// order, each once, each of the kind its field promises.
#include "param/SeriObject.h"
#include "param/SeriSteps.h"
#include "param/shape/Matrix2d.h"
#include "param/shape/Point2dConcept.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// stdin: JSON text. stdout: one "path kind value" line per member, depth first, and "dup path"
// for a key met twice in one object.
const std::string kReadScript = R"PY(
import json, sys
def kind(v):
    if isinstance(v, list) and (not v or isinstance(v[0], tuple)):
        return 'object'
    return {bool: 'bool', int: 'int', float: 'float', str: 'str', list: 'array', type(None): 'null'}[type(v)]
def walk(path, v):
    k = kind(v)
    if k == 'object':
        print(path, 'object', len(v))
        keys = [p[0] for p in v]
        for key in keys:
            if keys.count(key) > 1:
                print('dup', path + '/' + key)
        for key, child in v:
            walk(path + '/' + key, child)
    elif k == 'array':
        print(path, 'array', len(v))
        for i, child in enumerate(v):
            walk('%s/%d' % (path, i), child)
    else:
        print(path, k, repr(v))
walk('', json.loads(sys.stdin.read(), object_pairs_hook=list))
)PY";

enum class Mode : std::uint8_t { Off = 0, Auto = 2 };

struct Inner
{
    Point2dConcept<double> at{1.5, -2.0};
    SdkError save(SeriObject &obj) const { return SeriSaveSteps(obj).record("at", at).result(); }
};

struct Record
{
    bool flag = true;
    std::uint8_t u8 = 200;
    int i = -7;
    std::uint64_t u64 = 18446744073709551615ull;
    float f = 0.1f;
    double d = 0.1;
    std::string text = "a \"quoted\" text";
    char name[8] = "pen";
    float pair[2] = {0.5f, 0.3f};
    Mode mode = Mode::Auto;
    Inner inner;
    Matrix2d matrix = Matrix2d::make(1, 0, 0, 1, 0.25, -3);

    SdkError save(SeriObject &obj) const
    {
        return SeriSaveSteps(obj)
            .value("flag", flag)
            .value("u8", u8)
            .value("i", i)
            .value("u64", u64)
            .value("f", f)
            .value("d", d)
            .value("text", text)
            .text("name", name)
            .array("pair", pair)
            .value("mode", mode)
            .record("inner", inner)
            .run([this, &obj] { return matrix.save(obj, "matrix"); })
            .result();
    }
};

TEST(SeriSavedTextOracle, PythonReadsKeysInOrderOnceWithTheirKinds)
{
    // Saving over keys already there replaces them in place; the foreign key stays first.
    SeriObject obj(utils::JsonLoad::instance);
    ASSERT_EQ(obj.parser(R"({"foreign": null, "i": 0, "flag": false})"), SdkError::Success);
    ASSERT_EQ(Record().save(obj), SdkError::Success);

    const sdktest::PythonAnswer answer = sdktest::runPython(kReadScript, obj.stringfy());
    ASSERT_TRUE(answer.ran) << answer.error;
    const std::string expected =
        " object 13\n"
        "/foreign null None\n"
        "/i int -7\n"
        "/flag bool True\n"
        "/u8 int 200\n"
        "/u64 int 18446744073709551615\n"
        // A float is written as the double of the same value.
        "/f float 0.10000000149011612\n"
        "/d float 0.1\n"
        "/text str 'a \"quoted\" text'\n"
        "/name str 'pen'\n"
        "/pair array 2\n"
        "/pair/0 float 0.5\n"
        "/pair/1 float 0.30000001192092896\n"
        "/mode int 2\n"
        "/inner object 1\n"
        "/inner/at object 2\n"
        "/inner/at/x float 1.5\n"
        "/inner/at/y float -2.0\n"
        "/matrix array 6\n"
        "/matrix/0 float 1.0\n"
        "/matrix/1 float 0.0\n"
        "/matrix/2 float 0.0\n"
        "/matrix/3 float 1.0\n"
        "/matrix/4 float 0.25\n"
        "/matrix/5 float -3.0\n";
    EXPECT_EQ(answer.output, expected);
}

} // namespace
