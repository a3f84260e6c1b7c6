/*
 * Shapes are filed by colour in an ImportColorMap, and the tests check the groups this builds, the
 * layers assignImportLayers then hands out, and what is left after shapes are discarded. Filing
 * comes first: it sorts each shape into the group of its colour and numbers the shape's tag, and
 * assignImportLayers afterwards turns groups into cut settings and clears the tags. The two
 * colour-matching preferences are shared by the whole process and steer which layer a colour gets,
 * so tests set them before filing and TearDown puts them to fixed values. A random run compares
 * the map with a simple list model.
 */
#include "document/translators/ImportColorMap.h"

#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LayerColorMatch.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/RectShape.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QHash>
#include <QList>

#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

// With tool matching on these two colours land on layers 30 and 31; with it off they go to
// ordinary layers, 5 and 14 when those are free.
constexpr QRgb kT1 = 0xf36926;
constexpr QRgb kT2 = 0x0c96d9;
constexpr int32_t kToolLayer1 = 30;
constexpr int32_t kToolLayer2 = 31;

// One import in the making: the shapes it read and the map they are filed in.
struct Import
{
    // The map is handed bare pointers while the vector owns the shapes, so dropping a vector
    // element frees a shape the map may still list.
    ImportColorMap map;
    std::vector<std::unique_ptr<Shape>> shapes;

    // The returned pointer stays good while more shapes are filed: a growing vector moves the
    // unique_ptrs, not the shapes they own.
    Shape *file(QRgb colour, bool bitmap = false)
    {
        if (bitmap)
            shapes.push_back(std::make_unique<BitmapShape>());
        else
            shapes.push_back(std::make_unique<RectShape>());
        map.addShape(QColor(colour), shapes.back().get());
        return shapes.back().get();
    }
};

// The palette index of the layer the shape was given, -1 for none of the list's.
int32_t layerIndexOf(const Shape *shape, bool image)
{
    // The cut list and the image list are searched separately, so a shape given the image layer of
    // the right index still shows up as -1 when looked for among the cut layers.
    return int32_t(cutLayerList(image).indexOf(shape->cutSetting));
}

// range(5, 3) gives 5, 6, 7; a count of 0 gives an empty list.
QList<int32_t> range(int32_t from, int32_t count)
{
    QList<int32_t> out;
    for (int32_t i = 0; i < count; ++i)
        out.append(from + i);
    return out;
}

QList<QRgb> paletteColours(int32_t from, int32_t count)
{
    QList<QRgb> out;
    for (int32_t i : range(from, count))
        out.append(defaultLayerColour(i));
    return out;
}

// Colours farther than the strict limit from every palette colour, tool slots included.
QList<QRgb> farColours(int count)
{
    // Steps of 37 give seven values per channel, 0 to 222, so at most 343 colours are tried. If
    // too few of them are far enough the list comes out shorter than count, which the caller has
    // to check.
    constexpr int kStep = 37;
    // The matching limit follows this global preference, so it is made strict for the search and
    // put back before returning.
    const bool loose = DocumentPrefs::looseColorMatch();
    DocumentPrefs::setLooseColorMatch(false);
    QList<QRgb> out;
    for (int r = 0; r < 256 && out.size() < count; r += kStep) {
        for (int g = 0; g < 256 && out.size() < count; g += kStep) {
            for (int b = 0; b < 256 && out.size() < count; b += kStep) {
                // A result of -1 means that no layer colour is within the limit.
                if (nearestLayerColorExcluding(QColor(r, g, b), 0) == -1)
                    out.append(qRgb(r, g, b));
            }
        }
    }
    DocumentPrefs::setLooseColorMatch(loose);
    return out;
}

class ImportColorMapTest : public testing::Test
{
protected:
    // The layers are built once for the suite; the tests point shapes at them and do not rebuild
    // them.
    static void SetUpTestSuite() { buildDefaultCutLayers(); }
    void TearDown() override
    {
        DocumentPrefs::setLooseColorMatch(true);
        DocumentPrefs::setMatchToolLayerColors(false);
    }
};

} // namespace

TEST_F(ImportColorMapTest, OneColourIsOneGroupAndItsBitmapsGoToImageLayers)
{
    Import import;
    // The exact colour of layer 3, so the group must get index 3 whatever the matching limit is.
    const QRgb green = defaultLayerColour(3);
    Shape *a = import.file(green);
    Shape *b = import.file(green, true);
    Shape *c = import.file(green);
    // The alpha channel plays no part in the key.
    import.map.addShape(QColor(qRed(green), qGreen(green), qBlue(green), 128), c);

    ASSERT_EQ(import.map.groups().size(), 1);
    // Filing c a second time adds a second entry to the same group; the list is not kept free of
    // duplicates.
    EXPECT_EQ(import.map.groups()[0].shapes, (QList<Shape *>{a, b, c, c}));
    // The group already carries its nearest layer here, before assignImportLayers has run.
    EXPECT_EQ(import.map.groups()[0].layerIndex, 3);
    // The tag is the group's index plus one, so that 0 can stand for a shape that is not filed.
    for (Shape *s : {a, b, c})
        EXPECT_EQ(s->tag, 1u);

    assignImportLayers(import.map);
    EXPECT_EQ(a->cutSetting, cutSettingAt(3, false));
    EXPECT_EQ(c->cutSetting, cutSettingAt(3, false));
    // The bitmap shares the group and the index 3 with the others, but the index is looked up in
    // the image list.
    EXPECT_EQ(b->cutSetting, cutSettingAt(3, true));
    EXPECT_NE(b->cutSetting, a->cutSetting);
    for (Shape *s : {a, b, c})
        EXPECT_EQ(s->tag, 0u);
}

TEST_F(ImportColorMapTest, GroupsKeepTheirOrderOfFirstAppearance)
{
    Import import;
    // Five shapes in three colours: the repeats of 0x123456 and 0x000000 must join the existing
    // groups 0 and 1 rather than open new ones.
    const QList<QRgb> colours{0x123456, 0x000000, 0x123456, 0xabcdef, 0x000000};
    for (QRgb c : colours)
        import.file(c);

    const QList<ImportColorGroup> &groups = import.map.groups();
    ASSERT_EQ(groups.size(), 3);
    const QRgb firstSeen[] = {0x123456, 0x000000, 0xabcdef};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        // Going through QColor makes the alpha opaque, as qRgb does; the bare constant has alpha 0
        // and would never compare equal.
        EXPECT_EQ(qRgb(groups[g].red, groups[g].green, groups[g].blue), QColor(firstSeen[g]).rgb());
    }
    // The third shape repeats the first colour, so it has tag 1 and groupOf gives 0; the fourth
    // brings the third new colour, so it has tag 3 and groupOf gives 2.
    const uintptr_t tags[] = {1, 2, 1, 3, 2};
    for (size_t i = 0; i < import.shapes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(import.shapes[i]->tag, tags[i]);
        EXPECT_EQ(import.map.groupOf(import.shapes[i].get()), int32_t(tags[i]) - 1);
    }
}

TEST_F(ImportColorMapTest, AssignsLayers)
{
    const QList<QRgb> far = farColours(40);
    // mid() silently returns fewer elements when the list is short, so the rows below would
    // otherwise test less than they say.
    ASSERT_EQ(far.size(), 40);
    struct Case
    {
        const char *what;
        bool loose;
        bool tools;
        QList<QRgb> colours; // one shape each
        QList<int32_t> layers;
    };
    // Indices follow from what earlier colours took. With strict matching, layer 29's own colour
    // holds 29, the next 29 far colours fill 0 to 28, and the last three share 28, the last free
    // index handed out. When 0x000000 and 0x0000ff hold 0 and 1, a strict 0x010101 finds nothing
    // near and gets 2, while loose matching sends it to 27. With tool matching on, 30 and 31 join
    // the free indices, so 33 far colours fill 0 to 31 and the last one shares 31.
    const Case cases[] = {
        {"exact colours keep their slots", true, false, {defaultLayerColour(2), defaultLayerColour(7), 0x000000},
         {2, 7, 0}},
        {"of two colours nearest one slot the first keeps it, the second takes the nearest free one",
         true, false, {0x000000, 0x010101}, {0, 27}},
        {"... or, when no free one is near enough, the lowest free index", false, false,
         {0x000000, 0x0000ff, 0x010101}, {0, 1, 2}},
        {"far colours take the free indices in order, then share the last one given", false, false,
         QList<QRgb>{defaultLayerColour(29)} + far.mid(0, 32),
         QList<int32_t>{29} + range(0, 29) + QList<int32_t>{28, 28, 28}},
        {"past 30 far colours the rest share layer 29, the last one given", false, false, far.mid(0, 33),
         range(0, 30) + QList<int32_t>{29, 29, 29}},
        {"with no free index handed out the rest go to 29", false, false,
         paletteColours(0, 30) + QList<QRgb>{0x010000, far[0]}, range(0, 30) + QList<int32_t>{29, 29}},
        {"tool colours stay off the tool layers", true, false, {kT1, kT2}, {5, 14}},
        {"a tool colour pushed off its nearest colour layer still stays off", true, false,
         {0xff8000, kT1, kT2}, {5, 13, 14}},
        {"... also when it ends on the lowest free index", false, false, {0xff8000, kT1, kT2}, {5, 0, 14}},
        {"tool matching on: tool colours find the tool layers", true, true, {kT1, kT2}, {30, 31}},
        {"tool matching on: a tool layer is an ordinary nearest slot", true, true, {kT1, 0xf4692a},
         {30, 5}},
        {"tool matching on: far colours reach T1 and T2 once 0-29 are taken", false, true,
         paletteColours(0, 30) + far.mid(0, 3), range(0, 30) + QList<int32_t>{30, 31, 31}},
        {"tool matching on: 33 far colours", false, true, far.mid(0, 33),
         range(0, 32) + QList<int32_t>{31}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.colours.size(), c.layers.size());
        // Both preferences must be in place before the first shape is filed, because a group can
        // have its nearest layer before assignImportLayers is called.
        DocumentPrefs::setLooseColorMatch(c.loose);
        DocumentPrefs::setMatchToolLayerColors(c.tools);
        Import import;
        for (QRgb colour : c.colours)
            import.file(colour);
        assignImportLayers(import.map);

        // Every row files one shape per colour, so the layers read in filing order line up with
        // the row's colours.
        QList<int32_t> layers;
        for (const auto &s : import.shapes) {
            layers.append(layerIndexOf(s.get(), false));
            EXPECT_EQ(s->tag, 0u);
        }
        EXPECT_EQ(layers, c.layers);
        // Checked apart from the expected list, so a row that itself named a tool layer by mistake
        // would fail as well.
        if (!c.tools) {
            EXPECT_FALSE(layers.contains(kToolLayer1));
            EXPECT_FALSE(layers.contains(kToolLayer2));
        }
    }
}

TEST_F(ImportColorMapTest, DiscardedShapesLeaveTheMap)
{
    Import import;
    const QRgb red = 0xff0000;
    const QRgb blue = 0x0000ff;
    Shape *r1 = import.file(red);
    Shape *r2 = import.file(red);
    Shape *r3 = import.file(red);
    Shape *b1 = import.file(blue);
    // Returns a copy of the group's list, read afresh on each call, so each check sees the map as
    // it is at that moment.
    auto shapesOf = [&](int g) { return import.map.groups()[g].shapes; };

    import.map.moveShape(QColor(red), r2);
    EXPECT_EQ(shapesOf(0), (QList<Shape *>{r1, r3}));
    EXPECT_EQ(import.map.groupOf(r2), -1);

    import.map.removeShape(r3);
    EXPECT_EQ(shapesOf(0), (QList<Shape *>{r1}));
    EXPECT_EQ(import.map.groupOf(r3), -1);

    // Taking out a shape that is no longer filed changes nothing.
    import.map.removeShape(r3);
    import.map.moveShape(QColor(red), r3);
    EXPECT_EQ(shapesOf(0), (QList<Shape *>{r1}));
    EXPECT_EQ(shapesOf(1), (QList<Shape *>{b1}));

    // A colour never filed: the groups stay, the shape leaves the shape index all the same.
    import.map.moveShape(QColor(0x00ff00), b1);
    EXPECT_EQ(shapesOf(1), (QList<Shape *>{b1}));
    EXPECT_EQ(import.map.groupOf(b1), -1);
    // Discarding under an unknown colour must not open a group for it.
    EXPECT_EQ(import.map.groups().size(), 2);
}

TEST_F(ImportColorMapTest, ShapeFiledTwiceLeavesByItsFirstOccurrence)
{
    Import import;
    const QRgb red = 0xff0000;
    const QRgb blue = 0x0000ff;
    Shape *s = import.file(red);
    Shape *x = import.file(red);
    import.map.addShape(QColor(red), s);
    auto shapesOf = [&](int g) { return import.map.groups()[g].shapes; };
    ASSERT_EQ(shapesOf(0), (QList<Shape *>{s, x, s}));

    import.map.moveShape(QColor(red), s);
    EXPECT_EQ(shapesOf(0), (QList<Shape *>{x, s}));
    // No longer in the shape index: removeShape cannot find it, moveShape by colour can.
    import.map.removeShape(s);
    EXPECT_EQ(shapesOf(0), (QList<Shape *>{x, s}));
    import.map.moveShape(QColor(red), s);
    EXPECT_EQ(shapesOf(0), (QList<Shape *>{x}));

    // Filed under two colours: each colour's group gives it up on its own.
    Shape *y = import.file(red);
    import.map.addShape(QColor(blue), y);
    // The shape index keeps one group per shape, and the latest filing wins: blue is group 1
    // although y is still listed under red.
    EXPECT_EQ(import.map.groupOf(y), 1);
    import.map.moveShape(QColor(red), y);
    EXPECT_EQ(shapesOf(0), (QList<Shape *>{x}));
    EXPECT_EQ(shapesOf(1), (QList<Shape *>{y}));
    import.map.moveShape(QColor(blue), y);
    // The emptied group itself stays in place, so the indices of the other groups do not shift.
    EXPECT_TRUE(shapesOf(1).isEmpty());
}

// Random filing and discarding against a plain model of the map: groups as lists, a
// discard taking the first occurrence, the shape index forgetting the shape either way.
TEST_F(ImportColorMapTest, AgreesWithAPlainListModel)
{
    // Written for plainness, not speed: every discard searches a list. Its answers define what the
    // map must give, including the cases where the lists and the shape index disagree.
    struct Model
    {
        QHash<QRgb, int> colourIndex;
        QHash<const Shape *, int> shapeIndex;
        QList<QList<Shape *>> groups;

        void add(QRgb c, Shape *s)
        {
            if (!colourIndex.contains(c)) {
                // The index is taken before the append, so the first colour gets 0 and each new
                // one the next position.
                colourIndex.insert(c, int(groups.size()));
                groups.append(QList<Shape *>());
            }
            // Inserting overwrites, so a shape filed twice is known by its latest group only,
            // while both lists go on holding it.
            shapeIndex.insert(s, colourIndex[c]);
            groups[colourIndex[c]].append(s);
        }
        void move(QRgb c, Shape *s)
        {
            // Without this test operator[] would add the unknown colour with index 0 and take the
            // shape out of the wrong group.
            if (colourIndex.contains(c))
                groups[colourIndex[c]].removeOne(s);
            shapeIndex.remove(s);
        }
        void remove(Shape *s)
        {
            // take() reads the group and forgets the shape in one go, so a second remove of the
            // same shape does nothing.
            if (shapeIndex.contains(s))
                groups[shapeIndex.take(s)].removeOne(s);
        }
    };
    struct Case
    {
        const char *what;
        bool fileTwice;   // files shapes that are already filed
        bool wrongColour; // discards shapes under a colour they were not filed under
        int compareEvery; // reading the groups closes the holes discards leave
        unsigned seed;
    };
    constexpr int kPool = 24;
    constexpr int kSteps = 3000;
    const QRgb colours[] = {0x000000, 0xff0000, 0x00ff00, 0x123456, 0xfedcba};
    // An interval of kSteps compares once, after the last step; 37 compares 81 times, the last
    // after step 2997 of 3000.
    const Case cases[] = {
        {"each shape filed once at a time, groups read at the end", false, false, kSteps, 1},
        {"each shape filed once at a time, groups read often", false, false, 37, 2},
        {"shapes filed twice", true, false, 37, 3},
        {"shapes discarded under the wrong colour", false, true, 37, 4},
        {"both", true, true, 37, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Import import;
        for (int i = 0; i < kPool; ++i)
            import.shapes.push_back(std::make_unique<RectShape>());
        // Holds the latest colour each shape was filed under and serves only to choose the next
        // action; the expected results come from the model.
        QHash<const Shape *, QRgb> filedUnder;
        Model model;
        // A fixed seed per row makes a failing step come back on the next run of the same build.
        std::mt19937 rng(c.seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        for (int step = 0; step < kSteps; ++step) {
            Shape *s = import.shapes[size_t(pick(kPool))].get();
            const QRgb any = colours[pick(int(std::size(colours)))];
            const bool filed = filedUnder.contains(s);
            switch (pick(3)) {
            case 0:
                if (filed && !c.fileTwice)
                    break;
                import.map.addShape(QColor(any), s);
                model.add(any, s);
                filedUnder.insert(s, any);
                break;
            case 1: {
                // An unfiled shape is discarded under a random colour too. For a filed one the
                // wrong-colour rows use the random colour about half the time, and one in five of
                // those is the right one by chance.
                const QRgb colour = filed && !(c.wrongColour && pick(2)) ? filedUnder[s] : any;
                import.map.moveShape(QColor(colour), s);
                model.move(colour, s);
                // Forgotten even when the colour was wrong and the shape is still listed. It can
                // then be filed again, so duplicates also arise in the row that does not file
                // twice on purpose.
                filedUnder.remove(s);
                break;
            }
            default:
                import.map.removeShape(s);
                model.remove(s);
                filedUnder.remove(s);
                break;
            }
            if ((step + 1) % c.compareEvery != 0)
                continue;
            SCOPED_TRACE(step);
            const QList<ImportColorGroup> &groups = import.map.groups();
            // The sizes must agree before the loop indexes the model's groups by the map's count.
            // A failed ASSERT ends the whole test, as every later step would only repeat the
            // difference.
            ASSERT_EQ(groups.size(), model.groups.size());
            for (qsizetype g = 0; g < groups.size(); ++g)
                ASSERT_EQ(groups[g].shapes, model.groups[g]);
            // Goes over the whole pool, so shapes that are not filed are checked for -1 as well.
            for (const auto &shape : import.shapes)
                ASSERT_EQ(import.map.groupOf(shape.get()), model.shapeIndex.value(shape.get(), -1));
        }
    }
}

TEST_F(ImportColorMapTest, ShapeDeletedBeforeItIsTakenOutLeavesNoPointer)
{
    struct Case
    {
        const char *what;
        bool byColour;
    };
    for (const Case &c : {Case{"moveShape", true}, Case{"removeShape", false}}) {
        SCOPED_TRACE(c.what);
        Import import;
        const QRgb colour = 0x00e000;
        Shape *kept = import.file(colour);
        Shape *gone = import.file(colour);
        import.shapes.pop_back(); // the importer deletes it first
        // From here gone is only an address: the map has to find the entry by comparing pointers,
        // since reading the shape's tag would touch freed memory.
        if (c.byColour)
            import.map.moveShape(QColor(colour), gone);
        else
            import.map.removeShape(gone);

        EXPECT_EQ(import.map.groups()[0].shapes, (QList<Shape *>{kept}));
        EXPECT_EQ(import.map.groupOf(gone), -1);
        // Would touch the deleted shape if it were still filed.
        assignImportLayers(import.map);
        // The surviving shape must still get its layer, which shows that the group lost one entry
        // and not its place in the assignment.
        EXPECT_EQ(kept->cutSetting, cutSettingAt(3, false));
    }
}
