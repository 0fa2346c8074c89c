// A grid layout whose cells grow to fill the grid's own rectangle for a fixed count of columns or
// rows.
#pragma once

#include "platform/media/ui.h"

namespace games::game2048 {

// The game is written against the engine layer; its names read unqualified here.
using namespace ::gp;

class AutoGridLayout2048 : public GridLayoutGroup {
public:
    bool m_IsColumn = false;
    int m_Column = 1;
    int m_Row = 1;

    void calculateLayoutInputHorizontal() override;

    GP_COMPONENT(AutoGridLayout2048, cellSize, spacing, padding, constraint, constraintCount,
                 m_IsColumn, m_Column, m_Row)
};

}  // namespace games::game2048
