/*
 * Forwards each path through one replaceable function pointer, kept non-null so that registering
 * needs no check.
 */
#include "platform/RecentDocuments.h"

namespace {

void noRecentDocument(const QString &)
{
}

RecentDocumentFunction gRegister = noRecentDocument;

} // namespace

void registerRecentDocument(const QString &path)
{
    gRegister(path);
}

void setRecentDocumentFunction(RecentDocumentFunction function)
{
    gRegister = function ? function : noRecentDocument;
}
