#pragma once
// The settings block of a barcode: which symbology or marker dictionary, zint's three symbol
// options, the human-readable text switch and how the content is read. A plain record that
// the properties dialog, the bar-code tool and the undo commands copy whole.

#include <cstdint>

struct BarCodeSettings
{
    // inputMode values, as zint numbers them.
    enum : int32_t { InputData = 0, InputUnicode = 1, InputGs1 = 2 };

    int32_t type = 58;    // a row of barCodeTypeTable: a zint symbology, or a marker dictionary
    int32_t option1 = -1; // zint's first option (the 2-D codes' error correction); -1 zint's default
    int32_t option2 = 0;  // zint's second option (EAN/UPC extra data spacing)
    int32_t option3 = 0;  // zint's third option (100 forces square Data Matrix symbols)
    bool showText = true; // human-readable text of linear symbols
    bool processControlChars = false; // replace names such as "<GS>" by their characters
    int32_t inputMode = InputData;

    bool operator==(const BarCodeSettings &) const = default;
};
