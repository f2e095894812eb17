#pragma once
// A control shown as an icon alone names nothing for a screen reader: its
// tooltip text doubles as its accessible label, so both say the same.

#include <gtkmm/widget.h>

namespace tolva {

inline void setTooltipAndAccessibleLabel(Gtk::Widget& widget, const char* text) {
  widget.set_tooltip_text(text);
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text, -1);
}

}  // namespace tolva
