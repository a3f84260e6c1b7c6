#pragma once

// Reads the cell texts of a workbook, .xlsx or .xls by the file's extension, one worksheet at
// a time; it never writes. Columns and rows count from 0; every text is UTF-8. Failures are
// logged and answered by a code or an empty answer. Copies share the open workbook. Used by
// one thread at a time.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace utils {

class path;
class ExcelReaderImpl;

class UTILS_EXPORT ExcelReader
{
public:
    ExcelReader();
    ExcelReader(const ExcelReader &other);
    ExcelReader &operator=(const ExcelReader &other);
    ~ExcelReader();

    SdkError open(const path &file, const std::string &password);
    bool isOpen() const;
    bool hasActiveWorksheet() const;
    std::vector<std::string> worksheets() const;
    SdkError setActiveWorksheet(std::uint64_t index);
    std::uint64_t maxRows() const;
    std::uint64_t maxCols() const;
    std::uint64_t colRowCount(std::uint64_t col) const;
    std::uint64_t rowColCount(std::uint64_t row) const;
    std::vector<std::string> colContent(std::uint64_t col) const;
    std::vector<std::string> rowContent(std::uint64_t row) const;
    std::string cellContent(std::uint64_t col, std::uint64_t row) const;
    void close();

private:
    bool ready() const;

    std::shared_ptr<ExcelReaderImpl> m_impl;
};

} // namespace utils
