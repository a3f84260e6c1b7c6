#pragma once

// .xls workbooks through FreeXL: positions count from the sheet's row 1 and column A, and
// every cell holds the text FreeXL's value gives (numbers as "%.15g").

#include "utils/filesystem/impl/ExcelReaderImpl.h"

namespace utils {

class XlsReaderImpl : public ExcelReaderImpl
{
public:
    ~XlsReaderImpl() override;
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

private:
    std::string cellText(std::uint32_t row, std::uint16_t col) const;

    const void *m_workbook = nullptr;
    bool m_sheetSelected = false;
    std::uint32_t m_sheetCount = 0;
    std::uint32_t m_rows = 0;
    std::uint16_t m_cols = 0;
};

} // namespace utils
