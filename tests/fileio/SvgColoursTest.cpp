// Colour values, the order in which an element's paint is looked for, and the class style
// sheets of the SVG import.
#include "SvgTestSupport.h"

#include "fileio/SvgColours.h"

#include <gtest/gtest.h>

using namespace svgtest;

// Each row runs one text through the parser and checks both the returned flag and the colour left
// behind, so rejected texts are tested for their effect on the output as well.
TEST(SvgColour, Values)
{
    struct Case
    {
        const char *text;
        bool ok;
        QColor colour; // when ok
    };
    // Several rows pin how odd numbers turn out. Short hex is read as one number, so #12 is 18 and
    // lands in blue, while the eight digits of #11223344 lose their leading pair. Percentages are
    // cut, not rounded: 50% of 255 is 127.5 and gives 127. Out-of-range channels are clamped (300
    // to 255, -5 to 0), and 10.5, which is not a whole number, counts as 0.
    const Case cases[] = {
        {"#abc", true, QColor(170, 187, 204)},
        {"#ABCDEF", true, QColor(171, 205, 239)},
        {"#12", true, QColor(0, 0, 18)},
        {"#11223344", true, QColor(0x22, 0x33, 0x44)},
        {"#zz", true, QColor(0, 0, 0)},
        {" #f00 ", true, QColor(255, 0, 0)},
        {"rgb(100%, 50%, 0%)", true, QColor(255, 127, 0)},
        {"rgb(300,0,0)", true, QColor(255, 0, 0)},
        {"rgb(-5,10.5,7)", true, QColor(0, 0, 7)},
        {"rgb(1e39%,nan%,inf%)", true, QColor(0, 0, 0)},
        {"rgb(99999999999%,-99999999999%,0)", true, QColor(255, 0, 0)},
        {"rgb(1,2)", false, {}},
        {"RGB(1,2,3)", true, QColor(1, 2, 3)},
        {"RGB(0%,50%,0%)", true, QColor(0, 127, 0)},
        {"rgb(0 128 0)", true, QColor(0, 128, 0)},
        {"rgb(0 128 0 / 50%)", true, QColor(0, 128, 0)},
        {"rgb(1,2,3", false, {}},
        {"DarkSlateGrey", true, QColor(47, 79, 79)},
        {"darkslategray", true, QColor(47, 79, 79)},
        {"Transparent", false, {}},
        {"none", false, {}},
        {"currentColor", false, {}},
        {"url(#grad1)", false, {}},
        {"rgba(1,2,3,0.5)", true, QColor(1, 2, 3)},
        {"RGBA(0%, 50%, 0%, 1)", true, QColor(0, 127, 0)},
        {"rgba(1,2,3,4,5)", false, {}},
        {"BLUE", true, QColor(0, 0, 255)},
        {"hsl(0,100%,50%)", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QColor before(1, 2, 3);
        // The output starts as a known colour because a rejected text must leave the caller's
        // value as it was; a parser that cleared it before failing would be caught here.
        QColor colour = before;
        EXPECT_EQ(parseSvgColour(QString::fromLatin1(c.text), colour), c.ok);
        EXPECT_EQ(colour, c.ok ? c.colour : before);
    }
    // SVG 1.1 defines 147 colour keywords, with the gray and grey spellings counted separately, so
    // a dropped or doubled entry in the table shows up here.
    EXPECT_EQ(svgNamedColours().size(), 147);
}

// The lookup has two results: whether a colour was found, and whether the element was explicitly
// left unpainted. Both are checked, since an element that says nothing about paint must stay
// distinct from one that says none.
TEST(SvgColour, ResolutionOrder)
{
    struct Case
    {
        const char *name;
        const char *svg; // the element looked at is the innermost one with id='e'
        bool found;
        bool noPaint;
        QColor colour; // when found
    };
    // The rows fix the precedence: inline style, then class rules, then attributes, then the
    // ancestors, with stroke tried before fill at each source. A colour found later clears an
    // earlier none, as in the row with the painted group. The value after a colon is taken with
    // its spaces, so "fill: none" neither paints nor counts as unpainted. A failing stroke
    // declaration also stops the fill after it from being read, yet a none already seen before it
    // still counts.
    const Case cases[] = {
        {"stroke wins over fill", "<svg><path id='e' stroke='red' fill='blue'/></svg>", true, false, QColor(255, 0, 0)},
        {"style first, stroke within it",
         "<svg><path id='e' style='fill:#00f;stroke:#f00' stroke='green'/></svg>", true, false, QColor(255, 0, 0)},
        {"style unpainted", "<svg><path id='e' style='fill:none;stroke:none'/></svg>", false, true, {}},
        {"ancestor colour clears none",
         "<svg><g stroke='#123456'><path id='e' style='fill:none;stroke:none'/></g></svg>", true, false,
         QColor(18, 52, 86)},
        {"spaces after the colons", "<svg><path id='e' style='fill: none; stroke: none'/></svg>", false, false, {}},
        {"stroke none, fill yellow", "<svg><path id='e' stroke='none' fill='yellow'/></svg>", true, false,
         QColor(255, 255, 0)},
        {"undefined is black", "<svg><path id='e' stroke='undefined'/></svg>", true, false, QColor(0, 0, 0)},
        {"gradient fill", "<svg><path id='e' fill='url(#grad1)'/></svg>", false, true, {}},
        {"transparent fill", "<svg><path id='e' fill='Transparent'/></svg>", false, true, {}},
        {"a value that is no colour is not paint", "<svg><path id='e' fill='qwe13212'/></svg>", false, false, {}},
        {"currentColor takes the nearest color", "<svg><g color='#123456'><path id='e' fill='currentColor'/></g></svg>",
         true, false, QColor(18, 52, 86)},
        {"currentColor without a color is black", "<svg><path id='e' fill='none' stroke='currentColor'/></svg>", true,
         false, QColor(0, 0, 0)},
        {"inherit takes the ancestor's colour", "<svg><g stroke='#123456'><path id='e' fill='inherit'/></g></svg>", true,
         false, QColor(18, 52, 86)},
        {"capitals are a colour", "<svg><path id='e' fill='RGB(0%,50%,0%)'/></svg>", true, false, QColor(0, 127, 0)},
        {"nothing anywhere", "<svg><g><path id='e'/></g></svg>", false, false, {}},
        {"class beats attributes",
         "<svg><style>.a { stroke: #0f0 }</style><path id='e' class='a' stroke='red'/></svg>", true, false,
         QColor(0, 255, 0)},
        {"style beats class", "<svg><style>.a{stroke:#0f0}</style><path id='e' class='a' style='stroke:blue'/></svg>",
         true, false, QColor(0, 0, 255)},
        {"stroke declaration that fails ends the text",
         "<svg><path id='e' style='stroke:url(#x);fill:red'/></svg>", false, false, {}},
        {"fill none then a failing stroke", "<svg><path id='e' style='fill:none;stroke:url(#x)'/></svg>", false, true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Element doc(QString::fromLatin1(c.svg));
        // Class rules are kept in the translator, so each case gets a new one; otherwise the .a
        // rule of one row would still apply in the next.
        SVGTranslator t;
        // The walk reads the style sheets before the elements after them.
        for (QDomElement s = doc.root().firstChildElement(QStringLiteral("style")); !s.isNull();
             s = s.nextSiblingElement(QStringLiteral("style")))
            t.parseStyleSheet(s);
        QDomElement e = doc.root();
        // The descent follows the last child element at each level, which steps past a leading
        // style element. Each drawing therefore needs its id='e' element on that chain, or the
        // loop never ends.
        while (e.attribute(QStringLiteral("id")) != QLatin1String("e"))
            e = e.lastChildElement();
        // A default QColor is invalid, which lets the end of the loop check that a failed lookup
        // wrote no colour at all.
        QColor colour;
        bool noPaint = false;
        EXPECT_EQ(t.resolveColour(e, colour, noPaint), c.found);
        EXPECT_EQ(noPaint, c.noPaint);
        if (c.found)
            EXPECT_EQ(colour, c.colour);
        else
            EXPECT_FALSE(colour.isValid());
    }
}

// Red and #f00 are two spellings of one colour, so sharing a layer shows that shapes are grouped
// by the parsed value and not by the text.
TEST(SvgColour, UnpaintedPathsAreNotImportedAndColoursFileApart)
{
    buildDefaultCutLayers();
    auto result = import("<svg><path d='M0,0 L1,0' style='fill:none;stroke:none'/>"
                         "<path d='M0,1 L1,1' stroke='red'/><path d='M0,2 L1,2' stroke='#f00'/>"
                         "<path d='M0,3 L1,3'/></svg>");
    ASSERT_TRUE(result);
    const QList<PathShape *> paths = pathsOf(result.get());
    // Four paths go in and three come out, because the one with fill and stroke both none is
    // dropped. Index 0 and 1 are then the two red paths, and index 2 is the path without any
    // paint, which is kept as black. The assertion also guards the indexing below.
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths[0]->cutSetting, paths[1]->cutSetting); // one colour, one layer
    EXPECT_NE(paths[0]->cutSetting, paths[2]->cutSetting); // black has a layer of its own
}

TEST(SvgStyleSheet, ClassRulesOnly)
{
    struct Case
    {
        const char *sheet;
        QMap<QString, QString> classes;
    };
    // Rules for the same class are joined in sheet order with one semicolon, even if the first
    // already ends in one. A selector that is neither a class nor an at-rule ends the reading: the
    // rule before #id survives, the one after it does not. In the escape row, \31 is the hex code
    // of the digit 1 and the space only ends the escape, giving class 1x. A block left open at the
    // end of the text still counts, but a selector without a block gives nothing.
    const Case cases[] = {
        {".a { font-size: 5mm }", {{"a", "font-size: 5mm"}}},
        {".a{fill:red} .a{font-size:5mm}", {{"a", "fill:red;font-size:5mm"}}},
        {".a{fill:red;} .a{font-size:5mm}", {{"a", "fill:red;font-size:5mm"}}},
        {".a, .b ,{stroke:blue}", {{"a", "stroke:blue"}, {"b", "stroke:blue"}}},
        {"text { fill: red } .a { fill: blue }", {}},
        {".a{fill:red} #id{fill:blue} .b{fill:green}", {{"a", "fill:red"}}},
        {"@font-face { font-family: x } .c{fill:red}", {{"@font-face", "font-family: x"}, {"c", "fill:red"}}},
        {".\\31 x{fill:red}", {{"1x", "fill:red"}}},
        {".open{fill:red", {{"open", "fill:red"}}},
        {".a", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet);
        Element doc(QStringLiteral("<svg><style/></svg>"));
        QDomElement style = doc.first();
        // The sheet goes in as a text node, so its characters need no XML escaping and reach the
        // parser exactly as the row spells them.
        style.appendChild(doc.doc.createTextNode(QString::fromLatin1(c.sheet)));
        SVGTranslator t;
        t.parseStyleSheet(style);
        EXPECT_EQ(t.classStyles(), c.classes);
    }
}

TEST(SvgStyleSheet, Lookups)
{
    Element doc(QStringLiteral("<svg><style>.a{fill:red} .b{stroke:blue}</style>"
                               "<g style='font-size:4;fill:green'><path style='fill: red ;bad;x:y:z' class='b  a c'/>"
                               "</g></svg>"));
    SVGTranslator t;
    t.parseStyleSheet(doc.first());
    const QDomElement path = doc.root().lastChildElement().firstChildElement();
    // Declarations follow the order of the names in the class attribute, not that of the sheet, so
    // b comes before a. The doubled space yields no empty name, and c, which has no rule, adds
    // nothing.
    EXPECT_EQ(t.classStyle(path), QStringLiteral("stroke:blue;fill:red"));
    // The path's own fill replaces the group's green, while font-size comes down from the group.
    // Values are trimmed here, and the entries without exactly one colon, bad and x:y:z, are
    // skipped.
    const QMap<QString, QString> inlineStyle{{"fill", "red"}, {"font-size", "4"}};
    EXPECT_EQ(t.inlineStyleMap(path), inlineStyle);

    struct Case
    {
        const char *declarations;
        const char *property;
        bool found;
        const char *value;
    };
    // Quotes round a value are removed and a space before the property name is ignored, but a
    // space after the colon stays in the value, unlike in the inline map above. A bare property
    // name counts as found with an empty value.
    const Case cases[] = {
        {"font-family:'Liberation Sans';fill:red", "font-family", true, "Liberation Sans"},
        {"fill:red; font-size:5mm", "font-size", true, "5mm"},
        {"fill: red", "fill", true, " red"},
        {"fill:red", "stroke", false, ""},
        {"fill", "fill", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.declarations);
        QString value;
        EXPECT_EQ(SVGTranslator::styleValue(QString::fromLatin1(c.declarations), QString::fromLatin1(c.property), value),
                  c.found);
        EXPECT_EQ(value, QString::fromLatin1(c.value));
    }
}
