#pragma once

class QMimeData;

// Whether the system clipboard holds something Paste can insert: an image, a shape list of
// ours ("Kerfora/shapeList"), text, or SVG ("image/svg+xml"). Illustrator data alone, or file
// references alone, do not count: nothing pastes them. Null data counts as empty.
// Both the window's activation check and the selection refresh ask this, so the Paste action
// never disagrees with itself.
bool clipboardCanPaste(const QMimeData* data);
