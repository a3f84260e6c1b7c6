#pragma once
// A streaming look at an XML document's element depth, cheap at any depth, made before a tree
// of the document is built.

#include <QByteArray>

// True when some element lies deeper than maxDepth levels (the root is level 1); line and
// column then give where the reader stood after that element's start tag. XML errors end the
// look without a finding: the full parse reports them.
bool exceedsNestingDepth(const QByteArray &bytes, int maxDepth, qint64 &line, qint64 &column);
