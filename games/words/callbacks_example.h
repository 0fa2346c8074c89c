// The level picture loader: fetches the board's picture, reports the download's progress and
// starts the board setup once the picture is shown.
#pragma once

#include <memory>

#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::words {

class CallbacksExample : public gp::Component {
public:
    gp::Ref<gp::Image> image;
    gp::Ref<gp::Text> statusTxt;
    /// The retry button, hidden until a download error.
    gp::Ref<gp::GameObject> rb;
    std::shared_ptr<gp::Texture> loadingSpr;
    std::shared_ptr<gp::Texture> errorSpr;

    void start() override;
    void reloadScene();

    GP_COMPONENT(CallbacksExample, image, statusTxt, rb, loadingSpr, errorSpr)

private:
    void status(const std::string& s);
};

}  // namespace games::words
