// The default app's scene list, one table; games add their scenes through content/games.h.
#include "content/scene_list.h"

#include "content/games.h"

namespace content {

gp::SceneList gamepackScenes() {
    gp::SceneList list;
    addDemoScenes(list);
    addPipeScenes(list);
    add2048Scenes(list);
    addBarrelScenes(list);
    return list;
}

}  // namespace content
