// The record file's bytes judged by Python's codecs: a GBK file decodes with "gbk" and a
// UTF-8 file with "utf-8" into exactly the recorded items, one per LF-ended line.
#include "utils/filesystem/dataRecorder.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST(DataRecorderOracle, FileBytesDecodeWithPythonCodecs)
{
    sdktest::TempFolder tmp;
    // UTF-8 texts that GBK can carry as well.
    const std::string items[] = {"SN-0001", "激光打标", "零件 A/B", "标记-?", "", "末尾"};
    struct Case
    {
        const char *codec;
        std::string seed;  // decides the file's encoding
    };
    const Case cases[] = {
        {"gbk", ""},
        {"utf-8", "\xe6\xa0\x87\n"},
    };
    std::string input;
    for (const Case &c : cases) {
        const std::string name = tmp.write(std::string(c.codec) + ".txt", c.seed);
        utils::dataRecorder r;
        ASSERT_EQ(r.initialize(true, false, true, false, false, utils::TimeDate(), name), SdkError::Success);
        for (const std::string &item : items)
            ASSERT_EQ(r.testAndRecord(item), SdkError::Success);
        input += std::string(c.codec) + "\t" + name + "\t" + std::to_string(c.seed.size()) + "\n";
    }

    const sdktest::PythonAnswer python = sdktest::runPython(
        "import sys\n"
        "for row in sys.stdin.read().splitlines():\n"
        "    codec, name, skip = row.split('\\t')\n"
        "    data = open(name, 'rb').read()[int(skip):]\n"
        "    assert b'\\r' not in data\n"
        "    assert data.endswith(b'\\n')\n"
        "    text = data.decode(codec)\n"
        "    print(codec + ':' + '|'.join(text[:-1].split('\\n')))\n",
        input);
    ASSERT_TRUE(python.ran) << python.error;
    std::string joined;
    for (const std::string &item : items)
        joined += (&item == items ? "" : "|") + item;
    EXPECT_EQ(python.output, "gbk:" + joined + "\nutf-8:" + joined + "\n");
}
