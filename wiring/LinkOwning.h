#pragma once
// The start of every create hook in the composition unit: a link that owns
// the new panel. Its control is the panel when it is a control, its dialog
// the panel when the link is a dialog's, and its destroy hook deletes the
// panel and clears the global pointer that published it.
//
//   auto link = LinkOwning<MastViewLink>(MastViewInstance = new MastView(&view), &MastViewInstance);

#include <type_traits>

#include "app/PanelWiring.h"
#include "framework/ui/UIDialog.h"

template <typename Link, typename Panel>
Link LinkOwning(Panel* panel, Panel** published = nullptr) {
  Link link;
  if constexpr (std::is_base_of_v<UIControl, Panel>) link.control = panel;
  if constexpr (std::is_base_of_v<DialogLink, Link>) {
    static_assert(std::is_base_of_v<UIDialog, Panel>, "a dialog's link owns a UIDialog");
    link.dialog = panel;
  }
  link.destroy = [panel, published] {
    if (published && *published == panel) *published = nullptr;
    delete panel;
  };
  return link;
}
