// Sizes the grid's cells from its rectangle, spacing, padding and the configured columns or rows.
#include "games/game2048/auto_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace games::game2048 {

void AutoGridLayout2048::calculateLayoutInputHorizontal() {
    GridLayoutGroup::calculateLayoutInputHorizontal();
    // Every child counts, hidden ones too, so the cell size does not jump when a child is hidden.
    const int n = transform().childCount();
    int cols, rowsCount;
    if (m_IsColumn) {
        cols = m_Column < 1 ? 1 : m_Column;
        rowsCount = static_cast<int>(std::ceil(n / static_cast<float>(cols)));
    } else {
        rowsCount = m_Row < 1 ? 1 : m_Row;
        cols = static_cast<int>(std::ceil(n / static_cast<float>(rowsCount)));
    }
    // With no children there is nothing to fill; keep one cell so the sizes stay finite.
    cols = std::max(1, cols);
    rowsCount = std::max(1, rowsCount);

    Rect area = canvasRect(gameObject());
    vec3 sc = transform().localScale();
    vec2 size = {sc.x != 0 ? area.size.x / sc.x : 0, sc.y != 0 ? area.size.y / sc.y : 0};
    float w = (size.x - (cols - 1) * spacing.x - (padding.left + padding.right)) / cols;
    float h = (size.y - (rowsCount - 1) * spacing.y - (padding.top + padding.bottom)) / rowsCount;
    cellSize = {w, h};
    // The placing pass counts columns from the constraint; keep it in step with the sizes above.
    constraint = Constraint::FixedColumnCount;
    constraintCount = cols;
}

}  // namespace games::game2048
