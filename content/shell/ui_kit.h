// Interface pieces the shell's scenes are built from, and the shared dialogs other scenes reuse.
#pragma once

#include <functional>
#include <string>

#include "platform/maths.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace content::shellui {

inline const gp::Color kBackground = gp::Color::hex(0xF4EFE6);
inline const gp::Color kInk = gp::Color::hex(0x23303F);
inline const gp::Color kAccent = gp::Color::hex(0x2F7DD1);
inline const gp::Color kGreen = gp::Color::hex(0x3BA55C);
inline const gp::Color kOrange = gp::Color::hex(0xE8833A);
inline const gp::Color kRed = gp::Color::hex(0xD64545);
inline const gp::Color kGrey = gp::Color::hex(0x7D8794);

/// An element with its anchor, pivot, size and anchored position.
gp::GameObject* element(const std::string& name, gp::Transform* parent, gp::vec2 anchor,
                        gp::vec2 pivot, gp::vec2 size, gp::vec2 pos);
/// A full-size child of parent.
gp::GameObject* stretched(const std::string& name, gp::Transform* parent);
/// A text filling its element.
gp::Text* label(gp::GameObject* o, const std::string& text, int size, gp::Color color,
                bool bold = false);
/// A rounded panel image on o.
gp::Image* panel(gp::GameObject* o, gp::vec2 size, float radius, gp::Color color);
/// A big rounded button with a centred caption.
gp::Button* button(const std::string& name, gp::Transform* parent, gp::vec2 anchor, gp::vec2 size,
                   gp::vec2 pos, const std::string& caption, gp::Color color, int fontSize = 64);
/// Camera, screen canvas and background: the start of every shell scene. Returns the canvas.
gp::Transform* screen(gp::Color background = kBackground);

/// The stepped loading bar panel (loadingPanl), inactive, full screen.
gp::GameObject* loadingBarPanel(const std::string& name, gp::Transform* parent);
/// The decorative filling bar panel (loadingPanla1), inactive, full screen.
gp::GameObject* fillingPanel(const std::string& name, gp::Transform* parent);
/// The back-key confirm dialog (rusure) with its three children, for any scene.
gp::GameObject* confirmDialog(gp::Transform* canvas);

}  // namespace content::shellui
