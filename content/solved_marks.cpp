// The tick badge of solved levels and the win panels' marks.
#include "content/solved_marks.h"

#include "content/ui_kit.h"
#include "shell/progress.h"

namespace content {

// A null button is accepted and ignored. Each call for a solved scene adds a new badge, so call it
// once per button built.
void markIfSolved(gp::Button* button, const std::string& scene) {
    if (!button || !shell::progress::solved(scene)) return;
    using namespace kit;
    gp::Transform* t = &button->gameObject()->transform();
    constexpr float kSize = 44;
    // Anchor and pivot both at the top right corner, with -5 on each axis, keep the badge just
    // inside the button.
    gp::GameObject* badge = element(
        "Solved", t, {.anchor = {1, 1}, .pivot = {1, 1}, .size = {kSize, kSize}, .pos = {-5, -5}});
    auto* disc = badge->addComponent<gp::Image>();
    // A corner radius of half the size, 22 of 44, turns the rounded square into a disc.
    disc->sprite = roundedSprite(static_cast<int>(kSize), static_cast<int>(kSize), kSize / 2);
    disc->color = kWhite;
    label(&badge->transform(), {.name = "Tick",
                                .text = "\xE2\x9C\x93",  // U+2713 check mark
                                .fontSize = 34,
                                .color = kGreen,
                                .bold = true,
                                .wrap = false});
}

// Pairs by position and stops at the shorter of the two, so the grid's children must be in the
// order of `scenes`.
void markSolvedButtons(gp::Transform* grid, const std::vector<std::string>& scenes) {
    if (!grid) return;
    for (int k = 0; k < static_cast<int>(scenes.size()) && k < grid->childCount(); ++k)
        if (gp::Transform* child = grid->child(k))
            markIfSolved(child->gameObject()->getComponent<gp::Button>(),
                         scenes[static_cast<size_t>(k)]);
}

// Nothing is marked here: the panel just receives a component that knows the scene name.
void markSolvedOnWin(gp::GameObject* winPanel, const std::string& scene) {
    if (winPanel) winPanel->addComponent<shell::progress::levelSolved>()->scene = scene;
}

std::string solvedText(const std::vector<std::string>& scenes) {
    return kit::countText(shell::progress::solvedCount(scenes), " level solved", " levels solved");
}

}  // namespace content
