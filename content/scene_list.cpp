// The scene lists of the apps: one table per list; games add their scenes through content/games.h.
#include "content/scene_list.h"

#include "content/games.h"
#include "content/shell/scenes.h"
#include "content/shell/ui_kit.h"
#include "platform/ui.h"
#include "shell/dialogs.h"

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

// The back key (Escape) opens the confirm dialog everywhere: scenes that bring no dialog of
// their own get one on a canvas above theirs, without its corner button (the games have
// their own way back).
void addBackKeyDialogs(gp::SceneList& list) {
    gp::SceneList out;
    for (const auto& e : list.entries()) {
        auto build = e.build;
        out.add(e.name, [build] {
            if (build) build();
            auto& engine = gp::Engine::current();
            if (!engine.findObjectsOfType<shell::rusure>(true).empty()) return;
            gp::GameObject* layer = gp::createObject("BackKeyCanvas");
            layer->addComponent<gp::Canvas>()->sortingOrder = 40;
            layer->addComponent<gp::UiRect>()->stretch();
            gp::GameObject* dialog = shellui::confirmDialog(&layer->transform());
            if (gp::Transform* corner = dialog->transform().child(1))
                corner->gameObject()->setActive(false);
        });
    }
    list = std::move(out);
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
    addBackKeyDialogs(list);
    return list;
}

}  // namespace content
