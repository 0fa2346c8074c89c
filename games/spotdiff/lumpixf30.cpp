/*
 * Downloads the level picture and shares it with both copies. start() finds the UI parts by child
 * index, fills in a request and hands it over; the rest happens in the callbacks, which write the
 * status text and finish with either a hidden loader or a retry button.
 */
#include "games/spotdiff/lumpixf30.h"

#include "platform/core/log.h"
#include "platform/services/download.h"

namespace games::spotdiff {

void lumpixf30::setStatus(const std::string& s) {
    if (statusTxt) statusTxt->text = s;
}

void lumpixf30::start() {
    gp::Transform* group = transform().child(0);
    gp::Transform* image = group ? group->child(0) : nullptr;
    gp::Transform* status = group ? group->child(1) : nullptr;
    statusTxt = status ? status->gameObject()->getComponent<gp::Text>() : nullptr;
    target_ = image ? image->gameObject()->getComponent<gp::Image>() : nullptr;

    // The callbacks can run after the scene has changed, so they hold this reference and test it
    // before touching the component.
    gp::Ref<lumpixf30> me = this;
    gp::PictureDef def;
    def.url = url;
    def.target = target_.get();
    def.loadingPlaceholder = loadingSpr;
    def.errorPlaceholder = nullptr;
    def.fadeIn = 0.8f;
    def.cache = true;
    def.owner = this;
    def.onStarted = [me] {
        if (me) me->setStatus("Download has been started.");
    };
    def.onProgress = [me](int p) {
        if (me) me->setStatus("Download progress: " + std::to_string(p));
    };
    def.onDownloaded = [me] {
        if (me) me->setStatus("Download has been completed.");
    };
    def.onLoaded = [me] {
        if (!me) return;
        me->setStatus("");
        // The sprite is read back from the target image, so this relies on the picture being in
        // place there when onLoaded runs.
        std::shared_ptr<gp::Sprite> picture = me->target_ ? me->target_->sprite : nullptr;
        if (me->target_ && me->sp1) me->sp1->sprite = picture;
        if (me->sp2) me->sp2->sprite = picture;
        // BackAfterPicture waits for its loader to become inactive before it shows the back
        // button.
        me->gameObject()->setActive(false);
    };
    def.onError = [me](const std::string& e) {
        if (!me) return;
        me->setStatus("Got error : " + e);
        gp::Transform* g = me->transform().child(0);
        // The loader stays active on an error, which keeps the message and the retry button on
        // screen.
        if (gp::Transform* retry = g ? g->child(2) : nullptr) retry->gameObject()->setActive(true);
    };
    def.onEnd = [] { gp::Log::info("Operation has been finished."); };
    gp::downloadPicture(def);
}

void lumpixf30::reloadScene() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

}  // namespace games::spotdiff
