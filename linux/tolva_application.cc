#include "tolva_application.h"

#include "window_activation.h"

namespace tolva {

TolvaApplication::TolvaApplication()
    : Gtk::Application("com.corvane.Tolva", Gio::Application::Flags::HANDLES_OPEN) {}

Glib::RefPtr<TolvaApplication> TolvaApplication::create() {
  return Glib::make_refptr_for_instance<TolvaApplication>(new TolvaApplication());
}

void TolvaApplication::before_emit_vfunc(const Glib::VariantBase& platformData) {
  Gtk::Application::before_emit_vfunc(platformData);
  activationToken_ = activationTokenFrom(const_cast<GVariant*>(platformData.gobj()));
}

void TolvaApplication::after_emit_vfunc(const Glib::VariantBase& platformData) {
  activationToken_.clear();
  Gtk::Application::after_emit_vfunc(platformData);
}

}  // namespace tolva
