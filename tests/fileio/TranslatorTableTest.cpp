// Choosing a translator by extension and direction, over the program's full format table.
// Formats without a translator in this build get stand-ins here that answer with the name of
// the class they stand for, so each case shows which row won.
#include "fileio/TranslatorTable.h"

#include "core/MinList.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorDescriptor.h"
#include "document/translators/TranslatorLookup.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <iterator>
#include <memory>

namespace {

// The names the translator classes give themselves.
constexpr const char *kIllustrator = "Illustrator";
constexpr const char *kDxf = "AutoCAD DXF";
constexpr const char *kGCode = "GCode File";
// The class name differs from the row's display name, "HPGL Plot". This spelling is compared with
// name(), while the display name is the key in standInFor(), so the two can't be swapped.
constexpr const char *kHpgl = "HPGL";
constexpr const char *kRuida = "Ruida UFile";
constexpr const char *kSignCutPro = "SignCut Pro";
constexpr const char *kSvg = "SVG";
constexpr const char *kProject = "KFPJ";

// The parameter is a reference to one of the constants above, because a string literal can't be a
// template argument itself. Each constant thus gives its own class, with the name fixed at compile
// time.
template <const char *const &Name>
class StandInTranslator : public Translator
{
public:
    QString name() const override { return QString::fromLatin1(Name); }
};

// With the name in the template argument, each instantiation is a plain function without
// parameters, so its address can serve as a TranslatorFactory.
template <const char *const &Name>
std::unique_ptr<Translator> makeStandIn()
{
    return std::make_unique<StandInTranslator<Name>>();
}

// Which translator class each row's factory makes.
const QHash<QString, TranslatorFactory> &standInFor()
{
    // Keyed by the row's display name, and several rows may share a class: PDF and SignCut both
    // answer "Illustrator". EPS has no entry, so its descriptor depends on the factory in the
    // table row itself; value() would give an empty one.
    static const QHash<QString, TranslatorFactory> map{
        {"Illustrator", &makeStandIn<kIllustrator>}, {"PDF", &makeStandIn<kIllustrator>},
        {"SignCut", &makeStandIn<kIllustrator>},     {"AutoCAD DXF", &makeStandIn<kDxf>},
        {"GCode File", &makeStandIn<kGCode>},        {"HPGL Plot", &makeStandIn<kHpgl>},
        {"Ruida UFile", &makeStandIn<kRuida>},       {"SignCut Pro", &makeStandIn<kSignCutPro>},
        {"SVG", &makeStandIn<kSvg>},                 {"KFPJ", &makeStandIn<kProject>},
    };
    return map;
}

// Every row of the table, each with a real factory or a stand-in.
class FullTable
{
public:
    FullTable()
    {
        // Appending in table order matters, as the look-up takes the first row that fits.
        for (const TranslatorRow &row : translatorTable()) {
            const QString name = QString::fromLatin1(row.displayName);
            list.append(new TranslatorDescriptor(name, row.extensionList(), row.canImport, row.canExport,
                                                 row.factory ? row.factory : standInFor().value(name)));
        }
    }
    MinList list; // owns the descriptors
};

} // namespace

TEST(TranslatorTable, ListsTheFormatsInLookUpOrder)
{
    struct Row
    {
        const char *name;
        QStringList extensions;
        bool canImport;
        bool canExport;
    };
    const Row expected[] = {
        {"Illustrator", {"ai"}, true, true},
        {"EPS", {"eps"}, true, false},
        {"PDF", {"pdf"}, true, false},
        {"SignCut", {"sc"}, true, false},
        {"AutoCAD DXF", {"dxf"}, true, true},
        {"GCode File", {"gc", "gcode", "nc"}, true, false},
        {"HPGL Plot", {"hpgl", "plt"}, true, false},
        {"Ruida UFile", {"rd"}, true, false},
        {"SignCut Pro", {"scpro2"}, true, false},
        {"SVG", {"svg"}, true, true},
        {"KFPJ", {"kfpj", "kfpj2", "grnd"}, true, false},
    };
    const auto table = translatorTable();
    // Stops the test on a size mismatch, since the loop below indexes both arrays with the same i.
    ASSERT_EQ(table.size(), std::size(expected));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(table[i].displayName, expected[i].name);
        // List equality includes order, so "gc", "gcode", "nc" must stand in the row in just that
        // sequence.
        EXPECT_EQ(table[i].extensionList(), expected[i].extensions);
        EXPECT_EQ(table[i].canImport, expected[i].canImport);
        EXPECT_EQ(table[i].canExport, expected[i].canExport);
    }
}

TEST(TranslatorTable, ExtensionAndDirectionChooseTheFirstFittingRow)
{
    FullTable full;
    struct Case
    {
        const char *extension;
        // A plain integer, so that values outside the enumerated directions, such as 2 and -1, can
        // be passed too.
        int32_t direction;
        const char *translator; // null: none
    };
    // The rows hold lower-case extensions, so "PDF" and "Dxf" show that case is ignored. The whole
    // extension has to match: by prefix, "scpro2" would stop at the earlier "sc" row and answer
    // "Illustrator" instead of "SignCut Pro".
    const Case cases[] = {
        {"PDF", TranslatorDirection::Import, kIllustrator},
        {"pdf", TranslatorDirection::Export, nullptr}, // the PDF row only imports
        {"ai", 2, nullptr},
        {"ai", -1, nullptr},
        {"ai", TranslatorDirection::Export, kIllustrator},
        {"EPS", TranslatorDirection::Import, kIllustrator},
        {"eps", TranslatorDirection::Export, nullptr}, // read only: the writer writes .ai
        {"svg", TranslatorDirection::Export, kSvg},
        {"SVG", TranslatorDirection::Import, kSvg},
        {"NC", TranslatorDirection::Import, kGCode},
        {"gcode", TranslatorDirection::Export, nullptr},
        {"plt", TranslatorDirection::Import, kHpgl},
        {"Dxf", TranslatorDirection::Export, kDxf},
        {"scpro2", TranslatorDirection::Import, kSignCutPro},
        {"sc", TranslatorDirection::Import, kIllustrator},
        {"rd", TranslatorDirection::Import, kRuida},
        {"grnd", TranslatorDirection::Import, kProject},
        {"KFPJ2", TranslatorDirection::Import, kProject},
        {"kfpj", TranslatorDirection::Export, nullptr},
        {"txt", TranslatorDirection::Import, nullptr},
        {"", TranslatorDirection::Import, nullptr},
        {".svg", TranslatorDirection::Import, nullptr}, // the extension comes without its dot
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.extension << "\" direction " << c.direction);
        const std::unique_ptr<Translator> t =
            createTranslatorForExtension(full.list, QString::fromLatin1(c.extension), c.direction);
        if (!c.translator) {
            EXPECT_EQ(t, nullptr);
            // Nothing is left to check without a translator, and the name check below would
            // dereference null.
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name(), QString::fromLatin1(c.translator));
    }
}

TEST(TranslatorTable, ImportableFilesAndImageNames)
{
    FullTable full;
    struct Case
    {
        const char *text;
        bool importable;
        bool image;
    };
    // The text may be a bare extension or a file name, and what follows the last dot decides:
    // "a.b.PNG" is an image, "x.png.zip" is not, and "file." leaves nothing to match. Images count
    // as importable although no table row lists their extensions.
    const Case cases[] = {
        {"JPG", true, true},
        {"plt", true, false},
        {"txt", false, false},
        {"NC", true, false},
        {"pdf", true, false},
        {"kfpj2", true, false},
        {"png", true, true},
        {"a.b.PNG", true, true},
        {"photo.Tiff", true, true},
        {"x.png.zip", false, false},
        {"zip", false, false},
        {"webp", true, true},
        {"", false, false},
        {"file.", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(isImportableFile(full.list, text), c.importable);
        EXPECT_EQ(isImageFileName(text), c.image);
    }
}

TEST(TranslatorTable, ImageExtensionsInDialogOrder)
{
    // The comparison is order-sensitive, so sorting the list would fail here: "gif" would move
    // ahead of "jpg".
    const QStringList expected{"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff", "tga", "webp"};
    EXPECT_EQ(imageFileExtensions(), expected);
}

TEST(TranslatorTable, RegistryHoldsExactlyTheRowsWithATranslator)
{
    QStringList built;
    for (const TranslatorRow &row : translatorTable()) {
        if (row.factory)
            built.append(QString::fromLatin1(row.displayName));
    }
    QStringList registered;
    // Walks the linked descriptors from the first one until a null link.
    for (const TranslatorDescriptor *d = firstTranslatorDescriptor(); d; d = d->nextDescriptor())
        registered.append(d->displayName);
    EXPECT_EQ(registered, built);
    // The count is stored apart from the links, so a correct walk doesn't prove it.
    EXPECT_EQ(translatorRegistry().count, built.size());

    // The program's own look-up finds a translator for exactly those rows.
    for (const TranslatorRow &row : translatorTable()) {
        for (const QString &extension : row.extensionList()) {
            SCOPED_TRACE(extension.toStdString());
            // Without a list argument the look-up uses the program's registry. Every row expected
            // above can import, so a null result here can't be blamed on the direction.
            const std::unique_ptr<Translator> t =
                createTranslatorForExtension(extension, TranslatorDirection::Import);
            EXPECT_EQ(t != nullptr, row.factory != nullptr);
            // This equality also needs the table's extensions to stay apart from the image ones,
            // which are importable without any translator.
            EXPECT_EQ(isImportableFile(extension), row.factory != nullptr);
        }
    }
}
