// Terms consent (play buttons, terms page button) and the intro gate with the policy page.
#pragma once

#include "platform/core/routine.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace shell {

/// Play on the terms panel: needs the box ticked; remembers acceptance under "terms". The
/// warning goes once the box is ticked.
class play : public gp::Component {
public:
    gp::Ref<gp::GameObject> termspanel;
    gp::Ref<gp::Text> umstagri;
    gp::Ref<gp::Toggle> termstogl;
    void onEnable() override;
    void update() override;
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
    void update() override;
    void OnClicked();
    GP_COMPONENT(playf30, termspanel, umstagri, termstogl)
};

/// The terms button. With a terms page panel (`page`) it opens the page there: in an in-game
/// web view when the platform has one, else it hands the address to the system browser and
/// shows it on the panel with a way to copy it, since a desktop without a link handler opens
/// nothing. Without a panel it only opens the system browser.
class terms : public gp::Component {
public:
    /// The panel the page is shown on (hidden until the button is pressed); may be absent.
    gp::Ref<gp::GameObject> page;
    /// Its address line, its feedback line (copied or not).
    gp::Ref<gp::Text> address;
    gp::Ref<gp::Text> note;

    /// Screen pixels the web view leaves free round the panel's title, address and buttons.
    static constexpr int kViewTop = 380, kViewBottom = 820, kViewSide = 90;

    void onEnable() override;
    void OnClicked();
    /// Puts the address on the clipboard and says so on `note`.
    void copyAddress();
    /// Hides the panel and ends its web view.
    void closePage();
    GP_COMPONENT(terms, page, address, note)

private:
    gp::Ref<gp::GameObject> view_;  // the object holding the terms page's web view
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
