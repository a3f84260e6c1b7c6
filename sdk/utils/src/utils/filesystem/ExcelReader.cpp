/*
 * Gives one interface to .xlsx and .xls workbooks by forwarding calls to an implementation that
 * open chooses by file extension. Content and size queries made without an open workbook and an
 * active worksheet return 0 or an empty value instead of an error. Copies share the
 * implementation, so selecting a worksheet or closing through one copy affects the others.
 */
#include "utils/filesystem/ExcelReader.h"

#include "utils/filesystem/impl/XlsReaderImpl.h"
#include "utils/filesystem/impl/XlsxReaderImpl.h"
#include "utils/filesystem/path.h"

namespace utils {

ExcelReader::ExcelReader() = default;

ExcelReader::ExcelReader(const ExcelReader &other) = default;

ExcelReader &ExcelReader::operator=(const ExcelReader &other) = default;

// The last holder closes the workbook as the implementation goes.
ExcelReader::~ExcelReader() = default;

SdkError ExcelReader::open(const path &file, const std::string &password)
{
    const std::string extension = file.getExtensionA();
    std::shared_ptr<ExcelReaderImpl> impl;
    if (extension == ".xlsx")
        impl = std::make_shared<XlsxReaderImpl>();
    else if (extension == ".xls")
        impl = std::make_shared<XlsReaderImpl>();
    else
        return SdkError::NotSupported;
    // The new implementation stays local until both the open and the selection of worksheet 0
    // succeed, so a failed call leaves the previous workbook in use.
    SdkError result = impl->open(file, password);
    if (result == SdkError::Success)
        result = impl->setActiveWorksheet(0);
    if (result != SdkError::Success)
        return result;
    // Replaces the pointer in this object alone; copies made earlier keep the former workbook.
    m_impl = std::move(impl);
    return SdkError::Success;
}

bool ExcelReader::isOpen() const
{
    return m_impl != nullptr && m_impl->isOpen();
}

bool ExcelReader::ready() const
{
    return isOpen() && m_impl->hasActiveWorksheet();
}

bool ExcelReader::hasActiveWorksheet() const
{
    return ready();
}

std::vector<std::string> ExcelReader::worksheets() const
{
    return isOpen() ? m_impl->worksheets() : std::vector<std::string>();
}

SdkError ExcelReader::setActiveWorksheet(std::uint64_t index)
{
    // Needs an open workbook but no active worksheet, since this is the call that selects one.
    return isOpen() ? m_impl->setActiveWorksheet(index) : SdkError::NotOpen;
}

std::uint64_t ExcelReader::maxRows() const
{
    return ready() ? m_impl->maxRows() : 0;
}

std::uint64_t ExcelReader::maxCols() const
{
    return ready() ? m_impl->maxCols() : 0;
}

std::uint64_t ExcelReader::colRowCount(std::uint64_t col) const
{
    return ready() ? m_impl->colRowCount(col) : 0;
}

std::uint64_t ExcelReader::rowColCount(std::uint64_t row) const
{
    return ready() ? m_impl->rowColCount(row) : 0;
}

std::vector<std::string> ExcelReader::colContent(std::uint64_t col) const
{
    return ready() ? m_impl->colContent(col) : std::vector<std::string>();
}

std::vector<std::string> ExcelReader::rowContent(std::uint64_t row) const
{
    return ready() ? m_impl->rowContent(row) : std::vector<std::string>();
}

std::string ExcelReader::cellContent(std::uint64_t col, std::uint64_t row) const
{
    return ready() ? m_impl->cellContent(col, row) : std::string();
}

void ExcelReader::close()
{
    // m_impl is kept, so isOpen afterwards depends on the implementation's own answer.
    if (m_impl != nullptr)
        m_impl->close();
}

} // namespace utils
