// The terms page panel.
#include "content/terms_page.h"

#include "content/ui_kit.h"
#include "platform/media/ui.h"

namespace content {

// Builds a full-screen panel with the terms text, an address line and two buttons, and connects it
// both ways to the given component. The buttons call copyAddress and closePage on that component,
// and the component receives the panel's root and its two changeable texts. The caller passes a
// valid button, as its fields are set without a check.
gp::GameObject* termsPage(gp::Transform* parent, shell::terms* button) {
    using namespace kit;
    // Above every panel of the scene, so it opens over the terms panel it belongs to.
    Card c = card(parent, {.name = "TermsPage", .size = {960, 1600}, .sortingOrder = 60});
    gp::Transform* t = c.card;
    label(t, {.name = "Title",
              .place = top({880, 120}, 40),
              .text = "Terms of use",
              .fontSize = 72,
              .bold = true});
    // Under the web view where there is one; in view where there is none.
    label(t, {.name = "Body",
              .place = top({860, 500}, 260),
              .text = "The terms of use are on our web site. If your browser did not open "
                      "them, type or paste this address into it:",
              .fontSize = 44});
    // The text starts empty and is reached later through button->address, so the address is not
    // written down here.
    gp::Text* address = label(t, {.name = "Address",
                                  .place = top({880, 170}, 990),
                                  .text = "",
                                  .fontSize = 36,
                                  .color = kAccent,
                                  .bold = true});
    // The callbacks test this reference first, so a press after the component is gone does
    // nothing.
    gp::Ref<shell::terms> ref = button;
    kit::button(t, {.name = "CopyAddress",
                    .place = top({600, 130}, 1180),
                    .caption = "Copy address",
                    .color = kAccent,
                    .onClick =
                        [ref] {
                            if (ref) ref->copyAddress();
                        },
                    .binding = "terms.copyAddress"});
    // Empty until something is written to it through button->note. It sits between the two
    // buttons, from 1320 to 1390 pixels below the card's top.
    gp::Text* note = label(t, {.name = "Note",
                               .place = top({880, 70}, 1320),
                               .text = "",
                               .fontSize = 36,
                               .color = kGrey});
    kit::button(t, {.name = "CloseTerms",
                    .place = top({400, 120}, 1420),
                    .caption = "Close",
                    .color = kGrey,
                    .onClick =
                        [ref] {
                            if (ref) ref->closePage();
                        },
                    .binding = "terms.closePage"});
    button->page = c.root;
    button->address = address;
    button->note = note;
    return c.root;
}

}  // namespace content
