#include "tolva_application.h"

#include "window_activation.h"

namespace tolva {

namespace {

// GtkApplication's own add_platform_data, which this class's extends.
void (*gtkAddPlatformData)(GApplication*, GVariantBuilder*) = nullptr;

}  // namespace

// The custom type name gives this class a GType of its own, so that its
// class structure can take the platform data hook that gtkmm does not wrap.
TolvaApplication::TolvaApplication(std::string launchToken)
    : Glib::ObjectBase("TolvaApplication"),
      Gtk::Application("com.corvane.Tolva", Gio::Application::Flags::HANDLES_OPEN),
      launchToken_(std::move(launchToken)),
      activationToken_(launchToken_) {
  GApplicationClass* klass = G_APPLICATION_GET_CLASS(gobj());
  if (klass->add_platform_data != &TolvaApplication::addPlatformData) {
    gtkAddPlatformData = G_APPLICATION_CLASS(g_type_class_peek_parent(klass))->add_platform_data;
    klass->add_platform_data = &TolvaApplication::addPlatformData;
  }
}

Glib::RefPtr<TolvaApplication> TolvaApplication::create(std::string launchToken) {
  return Glib::make_refptr_for_instance<TolvaApplication>(new TolvaApplication(std::move(launchToken)));
}

void TolvaApplication::addPlatformData(GApplication* application, GVariantBuilder* builder) {
  if (gtkAddPlatformData) gtkAddPlatformData(application, builder);
  auto* self = dynamic_cast<TolvaApplication*>(Glib::wrap_auto(G_OBJECT(application), false));
  if (self && !self->launchToken_.empty()) {
    g_variant_builder_add(builder, "{sv}", "activation-token", g_variant_new_string(self->launchToken_.c_str()));
  }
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
