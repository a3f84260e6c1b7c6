// Python's json module reads what the extension records and the run control save: the keys
// in order, of their kinds, with the defaults; and random records come back field by field
// from the text Python writes again.
#include "ExtFields.h"

#include "param/SeriObject.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace exttest;

// stdin: one JSON object a line. stdout: per object, "key kind value" lines (an array's
// elements follow as "- value"), then "end".
const std::string kReadScript = R"PY(
import json, sys
for line in sys.stdin:
    pairs = json.loads(line, object_pairs_hook=list)
    keys = [k for k, _ in pairs]
    assert len(set(keys)) == len(keys), 'duplicate key'
    for key, v in pairs:
        kind = {bool: 'bool', int: 'int', float: 'float', list: 'array'}[type(v)]
        if kind == 'array':
            print(key, kind, len(v))
            for x in v:
                print('-', repr(float(x)), type(x).__name__)
        else:
            print(key, kind, repr(v))
    print('end')
)PY";

// stdin: JSON objects, one a line. stdout: each as Python writes it again.
const std::string kRewriteScript = R"PY(
import json, sys
for line in sys.stdin:
    print(json.dumps(json.loads(line, object_pairs_hook=dict)))
)PY";

template <typename T>
std::string savedText(const T &record)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(record.save(obj), SdkError::Success);
    return obj.stringfy();
}

// The lines the reading script gives for the record's defaults.
template <typename T>
std::string expectedDefaults()
{
    const T record;
    std::ostringstream out;
    for (const Field<T> &field : fieldsOf<T>()) {
        out << field.key << ' ' << kindOf<T>(field.member) << ' ';
        std::visit(
            [&](auto member) {
                const auto &v = record.*member;
                using V = std::remove_cvref_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) {
                    out << (v ? "True" : "False");
                } else if constexpr (std::is_integral_v<V>) {
                    out << v;
                } else if constexpr (std::is_floating_point_v<V>) {
                    char text[40];
                    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(v));
                    out << text;
                } else {
                    out << v.size();
                }
            },
            field.member);
        out << '\n';
    }
    out << "end\n";
    return out.str();
}

// Python prints the shortest text that reads back; compare numbers by value.
std::string normalised(const std::string &pythonOutput)
{
    std::istringstream in(pythonOutput);
    std::ostringstream out;
    std::string key, kind, value;
    while (in >> key) {
        if (key == "end") {
            out << "end\n";
            continue;
        }
        in >> kind >> value;
        if (kind == "float") {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", std::strtod(value.c_str(), nullptr));
            value = text;
        }
        out << key << ' ' << kind << ' ' << value << '\n';
    }
    return out.str();
}

template <typename... T>
struct Records
{
};

using AllRecords = Records<AxAngleCtrlData, AxDivCtrlData, AxRotTextCtrlData, AxRingCtrlData, AxSupRulerCtrlData,
                           AxRotMoveCtrlData, ProjectCtrlData, MRPara, MarkCtrlData>;

template <typename... T>
void checkDefaults(Records<T...>)
{
    std::string input;
    std::string expected;
    ((input += savedText(T()) + "\n", expected += expectedDefaults<T>()), ...);
    const sdktest::PythonAnswer answer = sdktest::runPython(kReadScript, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    EXPECT_EQ(normalised(answer.output), expected);
}

TEST(ExtCtrlDataOracle, DefaultSavesInKeyOrderWithTheirKinds)
{
    checkDefaults(AllRecords());
}

constexpr int kRoundTrips = 200;

template <typename T>
void roundTrip(std::mt19937_64 &random)
{
    std::vector<T> made(kRoundTrips);
    std::string input;
    for (T &record : made) {
        randomize(record, random);
        input += savedText(record) + "\n";
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kRewriteScript, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string line;
    for (const T &record : made) {
        ASSERT_TRUE(std::getline(lines, line));
        SeriObject obj(utils::JsonLoad::instance);
        ASSERT_EQ(obj.parser(line), SdkError::Success) << line;
        T loaded;
        ASSERT_EQ(loaded.load(obj), SdkError::Success) << line;
        EXPECT_EQ(differences(record, loaded), "") << line;
    }
}

template <typename... T>
void roundTrips(Records<T...>, std::mt19937_64 &random)
{
    (roundTrip<T>(random), ...);
}

TEST(ExtCtrlDataOracle, RandomRecordsComeBackFieldByField)
{
    std::mt19937_64 random(20261231);
    roundTrips(AllRecords(), random);
}

} // namespace
