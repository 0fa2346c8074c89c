// The terms page panel that a terms button opens: the page in an in-game web view where the
// platform has one, otherwise its address with a button that copies it.
#pragma once

#include "platform/scene.h"
#include "shell/terms.h"

namespace content {

/// Builds the hidden panel on `parent` (a screen canvas or a full-screen element) and wires
/// it to the terms button `button`. Returns the panel's root.
gp::GameObject* termsPage(gp::Transform* parent, shell::terms* button);

}  // namespace content
