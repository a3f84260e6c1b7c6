#include "fileio/TranslatorTable.h"

#include "core/MinList.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/AITranslator.h"
#include "fileio/DXFTranslator.h"
#include "fileio/GCodeTranslator.h"
#include "fileio/HPGLTranslator.h"
#include "fileio/KFPJTranslator.h"
#include "fileio/RDTranslator.h"
#include "fileio/SCProTranslator.h"
#include "fileio/SVGTranslator.h"

#include <QString>

#include <vector>

namespace {

// One explicit table rather than descriptors that register themselves from their own files:
// the order decides which format wins an extension and how the dialogs list them, and the
// order in which static objects of different files are built is not defined.
// Formats whose translator is not part of this build have no factory and stay out of the
// registry.
constexpr TranslatorRow kTable[] = {
    {"Illustrator", {"ai"}, true, true, &createAITranslator},
    // Encapsulated PostScript is the same file as an Illustrator one, read by the same reader;
    // the writer writes Illustrator files only.
    {"EPS", {"eps"}, true, false, &createAITranslator},
    {"PDF", {"pdf"}, true, false, &createAITranslator},
    {"SignCut", {"sc"}, true, false, &createAITranslator},
    {"AutoCAD DXF", {"dxf"}, true, true, &createDxfTranslator},
    {"GCode File", {"gc", "gcode", "nc"}, true, false, &newGCodeTranslator},
    {"HPGL Plot", {"hpgl", "plt"}, true, false, &newHPGLTranslator},
    {"Ruida UFile", {"rd"}, true, false, &newRDTranslator},
    {"SignCut Pro", {"scpro2"}, true, false, &newSCProTranslator},
    {"SVG", {"svg"}, true, true, &createSvgTranslator},
    // The sibling product Grindle's projects open as our own.
    {"KFPJ", {"kfpj", "kfpj2", "grnd"}, true, false, &newKFPJTranslator},
};

// A format whose writer is not part of this build is offered for reading only.
bool writerBuilt(const TranslatorRow &row)
{
    return row.factory != &createAITranslator || AITranslator::kWritesFiles;
}

// Owns the descriptors the registry links; destroys them in reverse order of construction.
struct Registry
{
    MinList list;
    std::vector<std::unique_ptr<TranslatorDescriptor>> descriptors;

    Registry()
    {
        list.ownsNodes = false;
        for (const TranslatorRow &row : kTable) {
            if (!row.factory)
                continue;
            descriptors.push_back(std::make_unique<TranslatorDescriptor>(
                QString::fromLatin1(row.displayName), row.extensionList(), row.canImport,
                row.canExport && writerBuilt(row), row.factory));
            list.append(descriptors.back().get());
        }
    }

    ~Registry()
    {
        while (!descriptors.empty()) {
            list.remove(descriptors.back().get());
            descriptors.pop_back();
        }
    }

    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;
};

} // namespace

QStringList TranslatorRow::extensionList() const
{
    QStringList out;
    for (const char *extension : extensions) {
        if (extension)
            out.append(QString::fromLatin1(extension));
    }
    return out;
}

std::span<const TranslatorRow> translatorTable()
{
    return kTable;
}

const MinList &translatorRegistry()
{
    static Registry registry;
    return registry.list;
}

const TranslatorDescriptor *firstTranslatorDescriptor()
{
    return static_cast<const TranslatorDescriptor *>(translatorRegistry().head);
}

std::unique_ptr<Translator> createTranslatorForExtension(const QString &extension, int32_t direction)
{
    return createTranslatorForExtension(translatorRegistry(), extension, direction);
}

bool isImportableFile(const QString &text)
{
    return isImportableFile(translatorRegistry(), text);
}
