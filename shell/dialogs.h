// Exit buttons, the back-key confirm dialog and buttons that open links in the system browser.
#pragma once

#include <string>

#include "platform/scene.h"

namespace shell {

/// Child 0: the confirm dialog; child 1: hidden by mainmenu; child 2: a loading panel.
class rusure : public gp::Component {
public:
    static gp::Ref<rusure> rusureinstance;
    void awake() override;
    void update() override;
    void showrusure();
    void hideRuSure();
    void mainmenu();
    GP_COMPONENT(rusure, rusureinstance)
};

/// Closes the app; attached each time it is shown.
class exit30 : public gp::Component {
public:
    void onEnable() override;
    void OnClicked();
    GP_COMPONENT(exit30)
};

/// Goes back to the start scene.
class exitf30 : public gp::Component {
public:
    void start() override;
    void quit();
    GP_COMPONENT(exitf30)
};

class openUrl : public gp::Component {
public:
    std::string url;
    void start() override;
    void clkMe();
    GP_COMPONENT(openUrl, url)
};

/// A link to more games; attached each time it is shown.
class mgames : public gp::Component {
public:
    std::string url;
    void onEnable() override;
    void OnClk();
    GP_COMPONENT(mgames, url)
};

}  // namespace shell
