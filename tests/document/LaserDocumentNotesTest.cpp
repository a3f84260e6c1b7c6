// The notes setters, through the project file they end up in.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/ProjectFile.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

TEST(LaserDocumentNotes, SettersReplaceAndSurviveTheProjectFile)
{
    buildDefaultCutLayers();
    struct Case
    {
        QString text;
        int32_t show;
        int32_t stored;
    };
    // The first text has markup characters, quotes and a line break, which must come back
    // unchanged. The 7 in the last row is stored as 1, not kept as given.
    const Case cases[] = {
        {QStringLiteral("Focus 3 mm <lower> & \"slow\"\nsecond line"), 1, 1},
        {QString(), 0, 0},
        {QStringLiteral("anything else is on"), 7, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        LaserDocument doc;
        // Starting from non-empty notes and a raised flag makes the empty row show that empty text
        // and 0 overwrite the old values.
        doc.setNotes(QStringLiteral("old notes"));
        doc.setShowNotesOnLoad(1);
        doc.setNotes(c.text);
        doc.setShowNotesOnLoad(c.show);
        EXPECT_EQ(doc.notes, c.text);
        EXPECT_EQ(doc.notesShowOnLoad, c.stored);

        QByteArray bytes;
        QBuffer out(&bytes);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(ProjectFile::saveProject(doc, &out, 1, {}));
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // A second document, so the first one's fields cannot stand in for what was read.
        LaserDocument loaded;
        ASSERT_TRUE(loaded.loadProject(&in));
        EXPECT_EQ(loaded.notes, c.text);
        EXPECT_EQ(loaded.notesShowOnLoad, c.stored);
    }
    // The loop's documents are gone by here, and the global pointer must not be left naming one.
    appGlobals.document = nullptr;
}

} // namespace
