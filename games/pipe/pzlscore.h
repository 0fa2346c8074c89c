// The pipe level menu of one mode: unlocks and labels its eleven board buttons, loads a board.
#pragma once

#include <string>

#include "platform/scene.h"

namespace games::pipe {

class pzlscore : public gp::Component {
public:
    void start() override;
    /// Bound to board button i: choosing the highest unlocked board unlocks the next one.
    void am(int i);
    void loadScene(const std::string& name);
    void quitra();

    /// The unlock key of the mode named by this object ("am", "am2" or "am3").
    std::string unlockKey() const;
    /// The board scene (and win counter key) of button k, 0 to 10, for this mode.
    std::string boardKey(int k) const;

    static const char* const boardNames[11];

    GP_COMPONENT(pzlscore)
};

}  // namespace games::pipe
