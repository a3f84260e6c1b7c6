// A bundle's manifest: each entry keeps the members of the known fields that have the field's
// type and nothing else, a manifest written is read back as written, and what is no manifest
// says why.
#include "ui/bundles/BundleManifest.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

TEST(BundleManifestEntry, KeepsTheKnownFieldsOfTheirTypeOnly)
{
    struct Case { const char *what; const char *json; QVariantMap expected; };
    const Case cases[] = {
        {"every field",
         R"({"action":"library","name":"Birch","filename":"libraries/Birch.clb","source":"/home/a/Birch.clb",
             "group":"g","icon":"protocol:GRBL","link-name":"Birch.clb","link-filename":"libraries/Birch.clb",
             "size":1234})",
         {{"action", "library"}, {"name", "Birch"}, {"filename", "libraries/Birch.clb"},
          {"source", "/home/a/Birch.clb"}, {"group", "g"}, {"icon", "protocol:GRBL"},
          {"link-name", "Birch.clb"}, {"link-filename", "libraries/Birch.clb"}, {"size", qulonglong(1234)}}},
        {"a string size and a number name",
         R"({"filename":"a.kfdev","size":"12","name":7})", {{"filename", "a.kfdev"}}},
        {"a negative size and a boolean group", R"({"filename":"a","size":-1,"group":true})", {{"filename", "a"}}},
        {"a fractional size", R"({"filename":"a","size":1.5})", {{"filename", "a"}}},
        {"unknown members", R"({"filename":"a","colour":"red","Size":3})", {{"filename", "a"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject entry = QJsonDocument::fromJson(c.json).object();
        EXPECT_EQ(readBundleManifestEntry(entry), c.expected);
    }
}

TEST(BundleManifest, ReadsBackWhatItWroteAndRefusesWhatIsNone)
{
    const QList<QVariantMap> entries = {
        {{"action", "device"}, {"name", "Laser"}, {"filename", "Laser.kfdev"}, {"size", qulonglong(10)}},
        {{"action", "art"}, {"filename", "art/a.kfart"}, {"source", "/x/a.kfart"}, {"size", qulonglong(0)}},
    };
    BundleManifest manifest;
    QString why;
    ASSERT_TRUE(parseBundleManifest(writeBundleManifest("2.0.01", entries), &manifest, &why)) << why.toStdString();
    EXPECT_EQ(manifest.version, QStringLiteral("2.0.01"));
    EXPECT_EQ(manifest.entries, entries);
    EXPECT_EQ(manifest.entryFor("art/a.kfart").value("source").toString(), QStringLiteral("/x/a.kfart"));
    EXPECT_TRUE(manifest.entryFor("none").isEmpty());

    // An entry without a filename cannot be matched to anything and is dropped.
    ASSERT_TRUE(parseBundleManifest(R"({"entries":[{"action":"device"},{"filename":"b"}]})", &manifest, &why));
    ASSERT_EQ(manifest.entries.size(), 1);

    for (const char *bad : {"", "not json", "[]", "{\"entries\":{}}", "{\"version\":\"1\"}"}) {
        SCOPED_TRACE(bad);
        why.clear();
        EXPECT_FALSE(parseBundleManifest(bad, &manifest, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(manifest.entries.isEmpty());
    }
}
