#pragma once
// What the selection allows, as the main window reads it before it enables its commands, and
// the image-mask queries. Rewritten in full on every refresh; stateless free functions.

class ShapeSelection;

struct SelectionSummaryRecord
{
    bool anySelected = false;
    bool multiSelected = false;
    bool twoSelected = false;
    bool moreThanTwo = false;
    bool lastIsStraightLine = false;
    bool lastIsNearlyStraightCurve = false;
    bool allFeedOneArray = false;
    bool nothingMovable = false;
    bool someLocked = false;
    bool someUnlocked = false;
    bool someImage = false;
    int movableCount = 0;
    int arrayCount = 0;
    bool someUnlockedGroup = false;
    bool someConvertible = false;
    bool someNonImage = false;
    bool noGroupOrImage = false;
    bool allImagesA = false;
    bool allImagesB = false;
    bool allImagesC = false;
    bool allImagesD = false;
    bool severalOpenPaths = false;
    bool someOpenPath = false;
    bool textAndPath = false;
    bool twoAndLastHasOutline = false;
    bool allFillable = false;
    bool twoClosedShapes = false;
    bool severalAndLastClosed = false;
    bool oneClosedShape = false;

    bool operator==(const SelectionSummaryRecord &) const = default;
};

// Fills every field of out from the selection.
void computeSelectionSummary(const ShapeSelection &selection, SelectionSummaryRecord &out);
// Two shapes, one an image without a mask, the other a closed shape on a line or tool layer
// (or a group of such shapes with at least one closed member): the image can be cropped by it.
bool selectionCanApplyCrop(const ShapeSelection &selection);
// The selection holds an image with its mask (alone, or together with the mask shape).
bool selectionHasImageMask(const ShapeSelection &selection);
