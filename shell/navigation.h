// Scene navigation components: load by name, reload, next, the start scene and the main menu.
#pragma once

#include <functional>
#include <string>

#include "platform/scene.h"

namespace shell {

// Named components that scenes may carry; they have no behaviour.
class CC : public gp::Component {
    GP_COMPONENT(CC)
};
class NewBehaviourScript : public gp::Component {
    GP_COMPONENT(NewBehaviourScript)
};
class eskep : public gp::Component {
    GP_COMPONENT(eskep)
};
class loadsingleScenewithName : public gp::Component {
    GP_COMPONENT(loadsingleScenewithName)
};

/// Asks for an interstitial when its scene starts; loads scenes by name from buttons.
class loadScene : public gp::Component {
public:
    void start() override;
    void loadSceneWithName(const std::string& name);
    void showInterstesialAd();
    GP_COMPONENT(loadScene)
};

class loadSinName : public gp::Component {
public:
    void LoadWithSceneName(const std::string& s);
    /// Stores s under "file", then loads "words".
    void loadwithFileName(const std::string& s);
    GP_COMPONENT(loadSinName)
};

/// Own button: shows the optional panel, then loads sceneName.
class loadSinWithNameAndLoadingPanl : public gp::Component {
public:
    gp::Ref<gp::GameObject> ifLoadingPanl;
    std::string sceneName;
    void start() override;
    void LoadScene();
    GP_COMPONENT(loadSinWithNameAndLoadingPanl, ifLoadingPanl, sceneName)
};

/// Loads a scene at normal speed, whatever pause a game made by stopping time.
class ChngSin : public gp::Component {
public:
    void ChangeScene(const std::string& sceneName);
    GP_COMPONENT(ChngSin)
};

/// Own button: reloads the current scene.
class reloadThis : public gp::Component {
public:
    void start() override;
    void clkd();
    GP_COMPONENT(reloadThis)
};

/// Sends "subsubmenu" back to "submenu" and every other scene to "menu", before it is drawn.
class loadImages : public gp::Component {
public:
    void start() override;
    GP_COMPONENT(loadImages)
};

/// Win panel navigation through the loading bar on its last child.
class winPanlh1 : public gp::Component {
public:
    void loadMainMenu();
    void loadNextScene();
    GP_COMPONENT(winPanlh1)
private:
    void runBar(int target);
};

/// A click handler that calls method on c while c exists (a click after it is gone does nothing).
template <class T>
std::function<void()> bindClick(T* c, void (T::*method)()) {
    gp::Ref<T> self = c;
    return [self, method] {
        if (T* t = self.get()) (t->*method)();
    };
}

/// Attaches fn to the Button on o (if any), labelled for the inspector; returns whether it could.
bool attachToOwnButton(gp::GameObject* o, std::function<void()> fn, const std::string& label);

}  // namespace shell
