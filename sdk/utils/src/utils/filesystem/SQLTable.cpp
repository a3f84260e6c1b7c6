#include "utils/filesystem/SQLTable.h"

#include <sqlite3.h>
#include <utility>

namespace utils {

SQLTable::SQLTable() = default;

SQLTable::SQLTable(char **cells, int rows, int cols) : m_cells(cells), m_rows(rows), m_cols(cols) {}

SQLTable::SQLTable(SQLTable &&other) noexcept : m_cells(other.m_cells), m_rows(other.m_rows), m_cols(other.m_cols)
{
    other.reset();
}

SQLTable &SQLTable::operator=(SQLTable &&other) noexcept
{
    if (this != &other) {
        sqlite3_free_table(m_cells);
        m_cells = other.m_cells;
        m_rows = other.m_rows;
        m_cols = other.m_cols;
        other.reset();
    }
    return *this;
}

SQLTable::~SQLTable()
{
    sqlite3_free_table(m_cells);
}

int SQLTable::rows() const
{
    return m_rows;
}

int SQLTable::cols() const
{
    return m_cols;
}

const char *SQLTable::columnName(int c) const
{
    return at(0, c);
}

const char *SQLTable::at(int r, int c) const
{
    if (m_cells == nullptr || r < 0 || r > m_rows || c < 1 || c > m_cols)
        return nullptr;
    return m_cells[static_cast<long long>(r) * m_cols + c - 1];
}

void SQLTable::swap(SQLTable &other)
{
    std::swap(m_cells, other.m_cells);
    std::swap(m_rows, other.m_rows);
    std::swap(m_cols, other.m_cols);
}

void SQLTable::reset()
{
    m_cells = nullptr;
    m_rows = 0;
    m_cols = 0;
}

} // namespace utils
