// Terms consent (play buttons, terms page button) and the intro gate with the policy page.
#pragma once

#include "platform/core/routine.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace shell {

/// Play on the terms panel: needs the box ticked; remembers acceptance under "terms".
class play : public gp::Component {
public:
    gp::Ref<gp::GameObject> termspanel;
    gp::Ref<gp::Text> umstagri;
    gp::Ref<gp::Toggle> termstogl;
    void onEnable() override;
    void OnClicked();
    GP_COMPONENT(play, termspanel, umstagri, termstogl)
};

/// The same play button, which also hides the panel at start once the terms were accepted.
class playf30 : public gp::Component {
public:
    gp::Ref<gp::GameObject> termspanel;
    gp::Ref<gp::Text> umstagri;
    gp::Ref<gp::Toggle> termstogl;
    void onEnable() override;
    void start() override;
    void OnClicked();
    GP_COMPONENT(playf30, termspanel, umstagri, termstogl)
};

/// Opens the terms page in the system browser.
class terms : public gp::Component {
public:
    void onEnable() override;
    void OnClicked();
    GP_COMPONENT(terms)
};

/// The intro gate: scales in `g`, then shows `button`; shows the policy view (child 0) once a
/// banner has loaded.
class redirect : public gp::Component {
public:
    gp::Ref<gp::GameObject> g;
    gp::Ref<gp::GameObject> button;
    void start() override;
    void update() override;
    void gomenu();
    void gomenul();
    gp::Routine loadmainmenu();
    GP_COMPONENT(redirect, g, button)
private:
    void destroyWebView();
};

}  // namespace shell
