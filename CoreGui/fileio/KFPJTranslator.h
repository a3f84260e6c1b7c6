#pragma once
// Brings the shapes of another project or shapes-only file in as one group: the file is read
// by the project loader into a document of its own, which the shapes then leave with all they
// share (cached images, image/crop and text/path partners). The translator has no state; the
// caller owns the group it returns.

#include "document/shapes/GroupShape.h"
#include "document/translators/Translator.h"

#include <memory>

class KFPJTranslator : public Translator
{
public:
    KFPJTranslator();
    ~KFPJTranslator() override;

    QString name() const override;
    // The file's top-level shapes, mirrored to the current view settings, or null when the
    // file yields no shape.
    GroupShape *importData(const char *data, qint64 size) override;
    qint64 maxImportBytes() const override;
};

// The registry's factory.
std::unique_ptr<Translator> newKFPJTranslator();
