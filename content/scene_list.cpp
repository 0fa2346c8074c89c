// The scene lists of the apps: one table per list; games add their scenes through content/games.h.
#include "content/scene_list.h"

#include "content/games.h"
#include "content/shell/scenes.h"

namespace content {
namespace {

struct ShellScene {
    const char* name;
    void (*build)();
};

// Build index = position: the start scene first, then the main menu (the confirm dialog and
// the win panel go to index 1), then the menus that wait for their games.
const ShellScene kShellScenes[] = {
    {"start", buildStartScene},
    {"mainmenu", buildMainMenu},
    {"menu", [] { buildPlaceholder("menu"); }},
    {"submenu", [] { buildPlaceholder("submenu"); }},
    {"subsubmenu", [] { buildPlaceholder("subsubmenu"); }},
    {"lmenu", [] { buildPlaceholder("lmenu"); }},
    {"words", [] { buildPlaceholder("words"); }},
    {"tmenu", [] { buildPlaceholder("tmenu"); }},
};

void addShellScenes(gp::SceneList& list) {
    for (const auto& s : kShellScenes) list.add(s.name, s.build);
}

}  // namespace

// The default pack. Later packs whose levels need build indices of their own get a function
// like this one with their own order.
gp::SceneList gamepackScenes() {
    gp::SceneList list;
    addShellScenes(list);
    addPipeScenes(list);
    add2048Scenes(list);
    addBarrelScenes(list);
    addDemoScenes(list);
    return list;
}

}  // namespace content
