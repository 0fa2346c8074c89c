// The level picture loader.
#include "games/words/callbacks_example.h"

#include "games/words/j8i1.h"
#include "platform/core/log.h"
#include "platform/services/download.h"

namespace games::words {

// Requests the board's picture and turns the stages of the download into status text. A loaded
// picture clears the text and starts the board's awakeHelp, so the letters are laid out only after
// the picture is there; an error shows the message and the retry object instead.
void CallbacksExample::status(const std::string& s) {
    if (gp::Text* t = statusTxt.get()) t->text = s;
}

void CallbacksExample::start() {
    j8i1* board = j8i1::j8i1instance.get();
    // The callbacks can outlive this component, so those that use it test this reference first.
    gp::Ref<CallbacksExample> self = this;
    gp::PictureDef def;
    // The address comes from the instance the board sets in its awake, which must have run by now;
    // without a board it stays empty.
    def.url = board ? board->url : std::string();
    def.target = image.get();
    def.loadingPlaceholder = loadingSpr;
    def.errorPlaceholder = nullptr;
    def.fadeIn = 0.8f;
    def.cache = false;
    def.owner = gameObject();
    def.onStarted = [self] {
        if (self) self->status("Download has been started.");
    };
    def.onProgress = [self](int p) {
        if (self) self->status("Download progress: " + std::to_string(p));
    };
    def.onDownloaded = [self] {
        if (self) self->status("Download has been completed.");
    };
    def.onLoaded = [self] {
        CallbacksExample* me = self.get();
        if (!me) return;
        me->status("");
        j8i1* b = j8i1::j8i1instance.get();
        if (me->image && b) me->startRoutine(b->awakeHelp());
    };
    def.onError = [self](const std::string& e) {
        CallbacksExample* me = self.get();
        if (!me) return;
        me->status("Got error : " + e);
        if (me->rb) me->rb->setActive(true);
    };
    def.onEnd = [] { gp::Log::info("Operation has been finished."); };
    gp::downloadPicture(def);
}

void CallbacksExample::reloadScene() {
    gp::SceneManager::loadScene(gp::SceneManager::activeSceneIndex());
}

}  // namespace games::words
