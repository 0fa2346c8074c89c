// The level layout of a word level: 7 rows of 7 cell strings, "" for a cell without a letter.
#pragma once

#include <string>
#include <vector>

namespace games::words {

/// One row of the layout: one string per column.
struct rowData {
    std::vector<std::string> row = std::vector<std::string>(7);
};

/// The 7 x 7 layout typed in for each level; cell (r, c) is string c of row r.
struct ArrayLayouti1 {
    std::vector<rowData> rows = std::vector<rowData>(7);

    /// The cell string, or "" for a cell outside the rows that are there.
    const std::string& cell(int r, int c) const;
    /// Sets a cell, growing short rows to 7 strings first.
    void set(int r, int c, std::string s);
};

// Inspector values (found by argument-dependent lookup).
std::string toJson(const rowData& r);
std::string toJson(const ArrayLayouti1& a);

}  // namespace games::words
