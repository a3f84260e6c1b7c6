// A fresh preferences record against the fixture made from the field tables of the
// preferences (scripts/appprefs_defaults_fixture.py): every field in declared order with its
// kind, default and saved flag.
#include "document/DocumentPrefs.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/AppPrefsField.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char *kindName(AppPrefsField::Kind k)
{
    switch (k) {
    case AppPrefsField::Bool: return "bool";
    case AppPrefsField::Int: return "int";
    case AppPrefsField::Float: return "float";
    case AppPrefsField::Text: return "text";
    case AppPrefsField::TextList: return "textList";
    case AppPrefsField::Bytes: return "bytes";
    case AppPrefsField::FontList: return "fontList";
    case AppPrefsField::TextMap: return "textMap";
    case AppPrefsField::DoubleMap: return "doubleMap";
    case AppPrefsField::Devices: return "devices";
    }
    return "?";
}

QJsonArray loadFixture()
{
    QFile f(QStringLiteral(KF_TEST_DATA_DIR "/prefs/appprefs_defaults.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

} // namespace

TEST(AppPrefsDefaults, EveryFieldMatchesTheFixtureInOrder)
{
    DocumentPrefs::resetProjectPrefs();
    const QJsonArray fixture = loadFixture();
    ASSERT_GT(fixture.size(), 200);
    // The nest page address is the one field the tables do not list; the others follow the
    // fixture in order.
    QList<AppPrefsField> fields;
    const AppPrefsField *nest = nullptr;
    for (const AppPrefsField &f : appPrefsFields()) {
        if (QLatin1String(f.name) == QLatin1String("NestPageUrl"))
            nest = &f;
        else
            fields.append(f);
    }
    ASSERT_NE(nest, nullptr);
    ASSERT_EQ(fields.size(), fixture.size());

    AppPrefs prefs;
    for (int i = 0; i < fixture.size(); ++i) {
        const QJsonObject want = fixture[i].toObject();
        const AppPrefsField &f = fields[i];
        SCOPED_TRACE(want.value("name").toString().toStdString());
        EXPECT_EQ(QString::fromLatin1(f.name), want.value("name").toString());
        EXPECT_STREQ(kindName(f.kind), want.value("type").toString().toLatin1().constData());
        EXPECT_EQ(f.saved(), want.value("saved").toBool());

        const QJsonValue got = f.read(prefs);
        const QJsonValue def = want.value("default");
        if (def.isNull())
            continue; // the translated theme names, checked below
        if (f.kind == AppPrefsField::Float)
            EXPECT_EQ(float(got.toDouble()), float(def.toDouble()));
        else
            EXPECT_EQ(got, def);
    }

    // The two fixed-camera addresses come right after it.
    const QList<AppPrefsField> &all = appPrefsFields();
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(&all[all.size() - 3], nest);
    EXPECT_TRUE(nest->saved());
    EXPECT_EQ(prefs.NestPageUrl, QString::fromLatin1(DocumentPrefs::kDefaultNestPageUrl));
}

TEST(AppPrefsDefaults, ThemeStartsAtTheTranslatedSystemTheme)
{
    AppPrefs prefs;
    const QString system = QCoreApplication::translate(
        "AppPrefs", "System Theme", "Match Operating System color theme / palette");
    EXPECT_EQ(prefs.SystemThemeName, system);
    EXPECT_EQ(prefs.ThemeName, system);
    EXPECT_EQ(prefs.ThemePath, "SYSTEM");
    EXPECT_EQ(prefs.themeDisplayName(), system);
}

TEST(AppPrefsDefaults, CopiedRunTimeValuesAreExactlyTheFourThatFollowTheSavedOnes)
{
    QStringList copiedNotSaved;
    QStringList perDevice;
    for (const AppPrefsField &f : appPrefsFields()) {
        if (f.copied() && !f.saved())
            copiedNotSaved << QString::fromLatin1(f.name);
        if (f.deviceKey)
            perDevice << QString::fromLatin1(f.name) + "=" + QString::fromLatin1(f.deviceKey);
    }
    EXPECT_EQ(copiedNotSaved,
              QStringList({"ViewMirrorX", "ViewMirrorY", "ShowHiddenFonts", "DeviceUnits"}));
    EXPECT_EQ(perDevice, QStringList({"CutOrigin=CutOrigin", "AlignH=AlignH", "AlignV=AlignV",
                                      "SupportHeight=SupportHeight", "DeviceUnits=Units",
                                      "GridShade=GridShade", "GridSpacing=GridSpacing",
                                      "GridSnap=GridSnap", "ObjSnap=ObjSnap",
                                      "GridSnapEnabled=GridSnapEnabled",
                                      "ObjSnapEnabled=ObjSnapEnabled",
                                      "ClickSelTolerance=ClickSelTolerance"}));
    EXPECT_EQ(findAppPrefsField("units")->read(AppPrefs()), QJsonValue(0));
    EXPECT_EQ(findAppPrefsField("Units"), nullptr);
}
