#pragma once

// .xlsx workbooks read with libzip and pugixml: the workbook's sheet list, shared strings and
// cell formats, and the selected sheet's cells as texts. Positions count from the top-left
// corner of the sheet's used range; numbers render through the built-in number formats. A
// password opens an agile-encrypted workbook, which is decrypted into memory.

#include "utils/filesystem/impl/ExcelReaderImpl.h"

#include <map>
#include <string>
#include <vector>

namespace utils {

class XlsxReaderImpl : public ExcelReaderImpl
{
public:
    ~XlsxReaderImpl() override;
    SdkError open(const path &file, const std::string &password) override;
    bool hasActiveWorksheet() const override;
    std::vector<std::string> worksheets() const override;
    SdkError setActiveWorksheet(std::uint64_t index) override;
    std::uint64_t maxRows() const override;
    std::uint64_t maxCols() const override;
    std::uint64_t colRowCount(std::uint64_t col) const override;
    std::uint64_t rowColCount(std::uint64_t row) const override;
    std::vector<std::string> colContent(std::uint64_t col) const override;
    std::vector<std::string> rowContent(std::uint64_t row) const override;
    std::string cellContent(std::uint64_t col, std::uint64_t row) const override;
    void close() override;

    struct Sheet
    {
        std::string title;
        std::string part;  // the sheet's part name inside the package
    };
    // Texts by row, then column, both from 0 at A1.
    using Cells = std::map<std::uint64_t, std::map<std::uint64_t, std::string>>;

private:
    std::string m_file;
    // The decrypted package of a password-protected workbook; empty for a plain one.
    std::string m_package;
    std::vector<Sheet> m_sheets;
    std::vector<std::string> m_sharedStrings;
    std::vector<std::uint32_t> m_cellFormats;  // number format id of each cell style
    bool m_date1904 = false;
    bool m_selected = false;
    Cells m_cells;
    // The used range, from 0 at A1.
    std::uint64_t m_firstRow = 0;
    std::uint64_t m_lastRow = 0;
    std::uint64_t m_firstCol = 0;
    std::uint64_t m_lastCol = 0;
};

} // namespace utils
