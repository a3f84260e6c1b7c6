#pragma once
// What the selection allows, as the main window reads it before it enables its commands.
// Rewritten in full on every refresh (computeSelectionSummary); plain data.

struct SelectionSummary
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

    bool operator==(const SelectionSummary &) const = default;
};
