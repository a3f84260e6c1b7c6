#pragma once

// One workbook format behind ExcelReader: open, select a sheet, answer its extent and texts.

#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace utils {

class path;

class ExcelReaderImpl
{
public:
    virtual ~ExcelReaderImpl() = default;
    virtual SdkError open(const path &file, const std::string &password) = 0;
    virtual bool hasActiveWorksheet() const = 0;
    virtual std::vector<std::string> worksheets() const = 0;
    virtual SdkError setActiveWorksheet(std::uint64_t index) = 0;
    virtual std::uint64_t maxRows() const = 0;
    virtual std::uint64_t maxCols() const = 0;
    virtual std::uint64_t colRowCount(std::uint64_t col) const = 0;
    virtual std::uint64_t rowColCount(std::uint64_t row) const = 0;
    virtual std::vector<std::string> colContent(std::uint64_t col) const = 0;
    virtual std::vector<std::string> rowContent(std::uint64_t row) const = 0;
    virtual std::string cellContent(std::uint64_t col, std::uint64_t row) const = 0;
    virtual void close() = 0;

    bool isOpen() const { return m_open; }

protected:
    bool m_open = false;
};

} // namespace utils
