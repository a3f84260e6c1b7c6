#include "utils/filesystem/impl/XlsReaderImpl.h"

#include "utils/filesystem/mmfile.h"
#include "utils/filesystem/path.h"
#include "utils/log/UtilsLog.h"

#include <cstdio>
#include <freexl.h>

namespace utils {

namespace {

// FreeXL answers negative codes without texts of its own.
const char *freexlText(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "file not found";
    case FREEXL_NULL_HANDLE: return "null handle";
    case FREEXL_INVALID_HANDLE: return "invalid handle";
    case FREEXL_INSUFFICIENT_MEMORY: return "insufficient memory";
    case FREEXL_NULL_ARGUMENT: return "null argument";
    case FREEXL_INVALID_INFO_ARG: return "invalid info argument";
    case FREEXL_INVALID_CFBF_HEADER: return "invalid compound file header";
    case FREEXL_CFBF_READ_ERROR: return "compound file read error";
    case FREEXL_CFBF_SEEK_ERROR: return "compound file seek error";
    case FREEXL_CFBF_INVALID_SIGNATURE: return "invalid compound file signature";
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return "invalid compound file sector size";
    case FREEXL_CFBF_EMPTY_FAT_CHAIN: return "empty FAT chain";
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY: return "illegal FAT entry";
    case FREEXL_BIFF_INVALID_BOF: return "invalid BIFF BOF record";
    case FREEXL_BIFF_INVALID_SST: return "invalid shared string table";
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return "illegal shared string index";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "workbook stream not found";
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX: return "illegal sheet index";
    case FREEXL_BIFF_UNSELECTED_SHEET: return "no sheet selected";
    case FREEXL_INVALID_CHARACTER: return "invalid character";
    case FREEXL_UNSUPPORTED_CHARSET: return "unsupported charset";
    case FREEXL_ILLEGAL_CELL_ROW_COL: return "illegal cell row or column";
    case FREEXL_ILLEGAL_RK_VALUE: return "illegal RK value";
    case FREEXL_INVALID_MINI_STREAM: return "invalid mini stream";
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY: return "illegal mini FAT entry";
    case FREEXL_CRAFTED_FILE: return "crafted file";
    default: return "unknown error";
    }
}

constexpr const char *kOutOfRange = "index out of range.";

} // namespace

XlsReaderImpl::~XlsReaderImpl()
{
    close();
}

SdkError XlsReaderImpl::open(const path &file, const std::string &)
{
    close();
    {
        // A missing or empty file answers the mapping's code; FreeXL then reads the file itself.
        ro_mmfile mapping;
        const SdkError mapped = mapping.open(file, 0, 0);
        if (mapped != SdkError::Success)
            return mapped;
    }
    const void *workbook = nullptr;
    const int rc = freexl_open(file.getPathA().c_str(), &workbook);
    if (rc != FREEXL_OK) {
        freexl_close(workbook);
        UTILS_LOG(LogLevel::Error, "ExcelReader::open failed: %s", freexlText(rc));
        return SdkError::NotOpen;
    }
    unsigned int count = 0;
    if (freexl_get_info(workbook, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        freexl_close(workbook);
        UTILS_LOG(LogLevel::Error, "ExcelReader::open failed: %s", "no sheet count");
        return SdkError::NotOpen;
    }
    m_workbook = workbook;
    m_sheetCount = count;
    m_open = true;
    return SdkError::Success;
}

bool XlsReaderImpl::hasActiveWorksheet() const
{
    return m_sheetSelected;
}

std::vector<std::string> XlsReaderImpl::worksheets() const
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; m_workbook != nullptr && i < m_sheetCount; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_workbook, static_cast<unsigned short>(i), &name) == FREEXL_OK)
            names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

SdkError XlsReaderImpl::setActiveWorksheet(std::uint64_t index)
{
    if (index >= m_sheetCount)
        return SdkError::OutOfRange;
    m_sheetSelected = false;
    m_rows = 0;
    m_cols = 0;
    int rc = freexl_select_active_worksheet(m_workbook, static_cast<unsigned short>(index));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(m_workbook, &rows, &cols);
    if (rc != FREEXL_OK) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::setActiveWorksheet failed: %s", freexlText(rc));
        return SdkError::NotOpen;
    }
    m_rows = rows;
    m_cols = cols;
    m_sheetSelected = true;
    return SdkError::Success;
}

std::uint64_t XlsReaderImpl::maxRows() const
{
    return m_rows;
}

std::uint64_t XlsReaderImpl::maxCols() const
{
    return m_cols;
}

std::uint64_t XlsReaderImpl::colRowCount(std::uint64_t col) const
{
    return col < m_cols ? m_rows : 0;
}

std::uint64_t XlsReaderImpl::rowColCount(std::uint64_t row) const
{
    return row < m_rows ? m_cols : 0;
}

std::string XlsReaderImpl::cellText(std::uint32_t row, std::uint16_t col) const
{
    FreeXL_CellValue value{};
    if (freexl_get_cell_value(m_workbook, row, col, &value) != FREEXL_OK)
        return {};
    char number[32];
    switch (value.type) {
    case FREEXL_CELL_INT:
        std::snprintf(number, sizeof number, "%d", value.value.int_value);
        return number;
    case FREEXL_CELL_DOUBLE:
        std::snprintf(number, sizeof number, "%.15g", value.value.double_value);
        return number;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value != nullptr ? value.value.text_value : "";
    default:
        return {};
    }
}

std::vector<std::string> XlsReaderImpl::colContent(std::uint64_t col) const
{
    std::vector<std::string> texts;
    if (col >= m_cols) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::colContent failed: %s", kOutOfRange);
        return texts;
    }
    for (std::uint32_t r = 0; r < m_rows; ++r)
        texts.push_back(cellText(r, static_cast<std::uint16_t>(col)));
    return texts;
}

std::vector<std::string> XlsReaderImpl::rowContent(std::uint64_t row) const
{
    std::vector<std::string> texts;
    if (row >= m_rows) {
        // The doubled colon is the line readers of these logs already match.
        UTILS_LOG(LogLevel::Error, "ExcelReader::rowContent failed: : %s", kOutOfRange);
        return texts;
    }
    for (std::uint16_t c = 0; c < m_cols; ++c)
        texts.push_back(cellText(static_cast<std::uint32_t>(row), c));
    return texts;
}

std::string XlsReaderImpl::cellContent(std::uint64_t col, std::uint64_t row) const
{
    if (col >= m_cols || row >= m_rows) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::cellContent failed: %s", kOutOfRange);
        return {};
    }
    return cellText(static_cast<std::uint32_t>(row), static_cast<std::uint16_t>(col));
}

void XlsReaderImpl::close()
{
    if (m_workbook != nullptr)
        freexl_close(m_workbook);
    m_workbook = nullptr;
    m_sheetSelected = false;
    m_sheetCount = 0;
    m_rows = 0;
    m_cols = 0;
    m_open = false;
}

} // namespace utils
