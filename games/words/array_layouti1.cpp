// The level layout record and its inspector view.
#include "games/words/array_layouti1.h"

#include "platform/core/inspect.h"

namespace games::words {

// Gives bounds-checked access to the layout's cells and writes the layout as nested JSON. Reads
// take rows of any length and fall back to one static empty string, so the returned reference
// never dangles for a missing cell; a reference to a real cell lasts only until its row is
// resized.
const std::string& ArrayLayouti1::cell(int r, int c) const {
    static const std::string empty;
    if (r < 0 || c < 0 || r >= static_cast<int>(rows.size())) return empty;
    const auto& row = rows[static_cast<size_t>(r)].row;
    if (c >= static_cast<int>(row.size())) return empty;
    return row[static_cast<size_t>(c)];
}

void ArrayLayouti1::set(int r, int c, std::string s) {
    if (r < 0 || c < 0 || r >= 7 || c >= 7) return;
    // Resizing keeps the strings already there and only adds blank ones.
    if (rows.size() < 7) rows.resize(7);
    auto& row = rows[static_cast<size_t>(r)].row;
    if (row.size() < 7) row.resize(7);
    row[static_cast<size_t>(c)] = std::move(s);
}

std::string toJson(const rowData& r) {
    return "{\"row\": " + gp::fields::toJson(r.row) + "}";
}

std::string toJson(const ArrayLayouti1& a) {
    std::string out = "{\"rows\": [";
    for (size_t i = 0; i < a.rows.size(); ++i) out += (i ? ", " : "") + toJson(a.rows[i]);
    return out + "]}";
}

}  // namespace games::words
