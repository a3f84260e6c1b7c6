#include "document/translators/Translator.h"

Translator::~Translator() = default;

Shape *Translator::importData(const char *, qint64)
{
    return nullptr;
}

bool Translator::exportShapes(const QList<Shape *> &, QIODevice *)
{
    return false;
}
