// The level picture loader: fetches the picture into the image of its UI group (child 0 of
// child 0), reports progress in the status text (child 1 of child 0), then hands the picture to
// both copies and hides itself. On an error it shows the retry button (child 2 of child 0).
#pragma once

#include <memory>
#include <string>

#include "platform/core/ref.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::spotdiff {

class lumpixf30 : public gp::Component {
public:
    std::string url;
    gp::Ref<gp::SpriteRenderer> sp1, sp2;
    gp::Ref<gp::Text> statusTxt;  // found when it starts
    std::shared_ptr<gp::Texture> loadingSpr;
    std::shared_ptr<gp::Texture> errorSpr;  // not used: an error shows no picture

    void start() override;
    /// The retry button: loads this level again by its build index.
    void reloadScene();
    GP_COMPONENT(lumpixf30, url, sp1, sp2, statusTxt, loadingSpr, errorSpr)

private:
    gp::Ref<gp::Image> target_;
    void setStatus(const std::string& s);
};

}  // namespace games::spotdiff
