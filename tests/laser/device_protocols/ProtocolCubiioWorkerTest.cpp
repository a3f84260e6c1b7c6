// The Cubiio's file listing as the worker reads it: the XML and JSON forms the machine answers,
// bodies it might answer instead, and random bodies (run under ASan and UBSan).

#include "laser/device_protocols/ProtocolCubiioWorker.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

// Reduces a listing to its file names, in order, so a test can compare it with a plain list. It
// also expects the second half of each entry to be empty, so a reader that began to fill it would
// fail here.
QList<QByteArray> names(const QList<ProtocolCubiioWorker::FileEntry> &files)
{
    QList<QByteArray> out;
    for (const auto &f : files) {
        EXPECT_TRUE(f.second.isEmpty());
        out << f.first;
    }
    return out;
}

} // namespace

TEST(CubiioFileList, ReadsTheMachinesFormsAndRefusesOthers)
{
    struct Case
    {
        const char *body;
        bool valid;
        QList<QByteArray> files;
    };
    // A listing may be valid and still empty: an empty list, an empty "value" array, or a numeric
    // msgCode of 0 with no "value". A msgCode of 3, the string "0" and an object with neither key
    // are refused.
    const Case cases[] = {
        {"<ul><li>a.txt</li><li>b.cub</li></ul>", true, {"a.txt", "b.cub"}},
        {"<ul>\n <li>a.txt</li>\n <p>note</p>\n <li>\xc3\xa9t\xc3\xa9.cub</li>\n</ul>", true,
         {"a.txt", "\xc3\xa9t\xc3\xa9.cub"}},
        {"<ul></ul>", true, {}},
        // The first element decides.
        {"<div><ul><li>a.txt</li></ul></div>", false, {}},
        {"<li>a.txt</li>", false, {}},
        {"<", false, {}},
        // What was read before the XML broke off is kept.
        {"<ul><li>a.txt</li><li>b", true, {"a.txt"}},
        {R"({"success": true, "value": ["a.txt", "b.cub"]})", true, {"a.txt", "b.cub"}},
        {R"({"value": []})", true, {}},
        {R"({"msgCode": 0})", true, {}},
        {R"({"msgCode": 3})", false, {}},
        {R"({"msgCode": "0"})", false, {}},
        {R"({})", false, {}},
        // Entries that are no names are passed over.
        {R"({"value": [1, 2.5, null, "", "a.txt", {"n": "x"}]})", true, {"a.txt"}},
        {R"(["a.txt"])", false, {}},
        {"a.txt\nb.cub", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        // The stale entry must be gone whatever the result: a good body replaces it, and a refused
        // one leaves the list empty.
        QList<ProtocolCubiioWorker::FileEntry> files{{"old", {}}};
        EXPECT_EQ(ProtocolCubiioWorker::readFileList(c.body, files), c.valid);
        EXPECT_EQ(names(files), c.files);
    }
}

TEST(CubiioFileList, RandomBodiesNeverGiveAnUnreadableListing)
{
    constexpr int kRounds = 20000;
    const QByteArray seeds[] = {
        "<ul><li>a.txt</li><li>b.cub</li></ul>",
        R"({"success": true, "value": ["a.txt", "b.cub"]})",
        R"({"msgCode": 0})",
    };
    // The fixed seed gives the same bodies on each run, so a failure can be repeated.
    QRandomGenerator random(243);
    for (int round = 0; round < kRounds; ++round) {
        QByteArray body;
        // Every fourth round uses 0 to 199 bytes of noise. The others damage a good body, which
        // gets further into the readers; as 3 and 4 share no factor, round % 3 still reaches all
        // three seeds.
        if (round % 4 == 0) {
            body.resize(random.bounded(200));
            for (char &c : body)
                c = char(random.bounded(256));
        } else {
            body = seeds[round % 3];
            const int edits = 1 + random.bounded(6);
            // A removal can empty the body, and the next edit would then have no index to work on.
            for (int i = 0; i < edits && !body.isEmpty(); ++i) {
                const int at = random.bounded(int(body.size()));
                switch (random.bounded(3)) {
                case 0: body[at] = char(random.bounded(256)); break;
                case 1: body.remove(at, 1 + random.bounded(4)); break;
                default: body.insert(at, char(random.bounded(256))); break;
                }
            }
        }
        QList<ProtocolCubiioWorker::FileEntry> files{{"old", {}}};
        const bool valid = ProtocolCubiioWorker::readFileList(body, files);
        // Only this direction is checked, since a valid listing may be empty too.
        if (!valid) {
            ASSERT_TRUE(files.isEmpty()) << body.toHex().toStdString();
        }
        // An edit can leave an element or string without text, which must not come through as a
        // file with no name. Failures print the body as hex because it may hold any byte.
        for (const auto &f : files)
            ASSERT_FALSE(f.first.isEmpty()) << body.toHex().toStdString();
    }
}
