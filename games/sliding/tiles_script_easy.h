// One tile of the easy sliding board: flies to its dealt slot, then follows its target cell and
// shows whether that cell is its home.
#pragma once

#include "games/sliding/board.h"

namespace games::sliding {

class TilesScriptEasy : public gp::Component {
public:
    /// The cell the tile moves toward; zero until its flight ends.
    gp::vec3 targetPosition{0};
    /// Sprite and number colours away from home and at home.
    gp::Color Inic = gp::Color::white();
    gp::Color endc = gp::Color::white();
    gp::Color initC = gp::Color::black();
    gp::Color endtc = gp::Color::black();

    void start() override;
    void update() override;

    GP_COMPONENT(TilesScriptEasy, targetPosition, correctPosition, _sprite, Inic, endc, initC,
                 endtc)

private:
    template <class Tile>
    friend void startTile(Tile&, gp::GameObject*);
    template <class Tile>
    friend void followTarget(Tile&);
    gp::vec3 correctPosition{0};
    gp::Ref<gp::SpriteRenderer> _sprite;
};

}  // namespace games::sliding
