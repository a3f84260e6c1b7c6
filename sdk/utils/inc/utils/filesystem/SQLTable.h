#pragma once

// The result of a one-shot SQLite query as text: the column names, then each row's values,
// an SQL NULL as a null pointer. The table owns SQLite's array and releases it.

#include "utils_export.h"

namespace utils {

class UTILS_EXPORT SQLTable
{
public:
    SQLTable();
    // Adopts SQLite's table array of (rows + 1) x cols entries.
    SQLTable(char **cells, int rows, int cols);
    SQLTable(SQLTable &&other) noexcept;
    SQLTable &operator=(SQLTable &&other) noexcept;
    SQLTable(const SQLTable &) = delete;
    SQLTable &operator=(const SQLTable &) = delete;
    ~SQLTable();

    int rows() const;
    int cols() const;
    // Columns count from 1; null outside 1..cols.
    const char *columnName(int c) const;
    // Row 0 is the column names, data rows count from 1; null for an SQL NULL or outside.
    const char *at(int r, int c) const;
    void swap(SQLTable &other);

private:
    // Forgets the array without releasing it.
    void reset();

    char **m_cells = nullptr;
    int m_rows = 0;
    int m_cols = 0;
};

} // namespace utils
