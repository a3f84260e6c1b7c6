#pragma once
// What the font combo box tests share: a fixed set of families installed for the binary
// through fontconfig before the application starts (so no run depends on the machine's
// fonts), one SHX font in the registry, and scratch preferences the box works on.

#include "core/AppGlobals.h"
#include "document/text/FontRegistry.h"
#include "document/text/ShxTestFonts.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QKFFontComboBox.h"

#include "support/ScopedFontRegistry.h"
#include "support/TinyTrueType.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include <memory>

namespace fontcombotest {

inline const QStringList kFamilies = {QStringLiteral("Arial"), QStringLiteral("Bravo Sans"),
                                      QStringLiteral("Charlie Serif"), QStringLiteral("SLF-Stroke")};
inline const QString kShxName = QStringLiteral("Simplex");

inline testsupport::FixtureFontFolder &fixtureFonts()
{
    static testsupport::FixtureFontFolder folder(kFamilies);
    return folder;
}

// Runs before main, so fontconfig reads only this folder when the application asks for fonts;
// child runs of the binary make a folder of their own.
inline const bool kFixtureFontsInstalled = [] {
    if (!fixtureFonts().ok())
        return false;
    qputenv("FONTCONFIG_FILE", fixtureFonts().configFile().toLocal8Bit());
    return true;
}();

inline KFFont shxFont(const QString &name = kShxName)
{
    KFFont e;
    e.flags = FontIsShx;
    e.name = name;
    e.displayName = name;
    e.shx.parse(shxtest::shapesFile(QString(), {shxtest::plainX()}));
    return e;
}

inline KFFont listed(const QString &name, quint32 flags = 0)
{
    KFFont e;
    e.name = name;
    e.flags = flags;
    return e;
}

// The rows of a box: headings as "# text", hidden fonts with " (hidden)".
inline QStringList rows(const QKFFontComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) {
        const quint32 flags = box.itemData(i, QKFFontComboBox::kFlagsRole).toUInt();
        if (box.isHeadingRow(i))
            out << QStringLiteral("# ") + box.itemText(i);
        else
            out << box.itemText(i) + ((flags & FontIsHidden) ? QStringLiteral(" (hidden)") : QString());
    }
    return out;
}

class FontComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kFixtureFontsInstalled) << "could not write the fixture fonts";
        ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("SLF-Stroke")))
            << "fontconfig did not read the fixture fonts: "
            << QFontDatabase::families().join(QStringLiteral(", ")).toStdString();
        savedPrefs = appGlobals.prefs;
        appGlobals.prefs = &prefs;
    }
    void TearDown() override { appGlobals.prefs = savedPrefs; }

    void addShx() { registry.addFont(shxFont()); }

    std::unique_ptr<QKFFontComboBox> makeBox(const QString &current)
    {
        auto box = std::make_unique<QKFFontComboBox>();
        box->setCurrentFont(current);
        return box;
    }

    testsupport::ScopedFontRegistry registry;
    AppPrefs prefs;
    AppPrefs *savedPrefs = nullptr;
};

} // namespace fontcombotest
