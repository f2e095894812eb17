#include "channels/portal_color_scheme.h"

#include <gtk/gtk.h>

namespace tolva {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";
constexpr int kPortalTimeoutMs = 5000;

// Older portals wrap the value in one more variant than newer ones.
GVariant* unwrapVariants(GVariant* value) {
  GVariant* current = g_variant_ref(value);
  while (g_variant_is_of_type(current, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(current);
    g_variant_unref(current);
    current = inner;
  }
  return current;
}

// The GNOME interface settings, when their schema with the key is installed;
// asking GSettings for a missing schema or key aborts the program.
GSettings* interfaceSettingsIfPresent() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (!schema) return nullptr;
  bool hasKey = g_settings_schema_has_key(schema, kColorSchemeKey);
  g_settings_schema_unref(schema);
  return hasKey ? g_settings_new("org.gnome.desktop.interface") : nullptr;
}

}  // namespace

PortalColorScheme::PortalColorScheme(GDBusConnection* connection) {
  interfaceSettings_ = adoptGObject(interfaceSettingsIfPresent());
  if (interfaceSettings_)
    g_signal_connect_swapped(interfaceSettings_.get(), "changed::color-scheme", G_CALLBACK(onFallbackChanged), this);
  if (GtkSettings* gtkSettings = gtk_settings_get_default())
    g_signal_connect_swapped(gtkSettings, "notify::gtk-theme-name", G_CALLBACK(onFallbackChanged), this);
  mode_ = fallbackMode();
  if (!connection) return;

  connection_ = retainGObject(connection);
  cancellable_ = adoptGObject(g_cancellable_new());
  // Naming the portal as sender makes GDBus accept the signal only from
  // the current owner of that name, so no other peer can flip the mode.
  subscription_ = g_dbus_connection_signal_subscribe(connection_.get(), kPortalName, kSettingsInterface, "SettingChanged",
                                                     kPortalPath, kAppearanceNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
                                                     onSettingChanged, this, nullptr);
  // The portal is asked once the main loop runs, after start-up's own
  // steps have started the home page's load: where the portal is not yet
  // running, asking starts it, and that must not compete with the page.
  readSource_ = g_idle_add_once(
      [](gpointer data) {
        auto* self = static_cast<PortalColorScheme*>(data);
        self->readSource_ = 0;
        g_dbus_connection_call(self->connection_.get(), kPortalName, kPortalPath, kSettingsInterface, "Read",
                               g_variant_new("(ss)", kAppearanceNamespace, kColorSchemeKey), G_VARIANT_TYPE("(v)"),
                               G_DBUS_CALL_FLAGS_NONE, kPortalTimeoutMs, self->cancellable_.get(), onReadDone, self);
      },
      this);
}

PortalColorScheme::~PortalColorScheme() {
  if (GtkSettings* gtkSettings = gtk_settings_get_default())
    g_signal_handlers_disconnect_by_data(gtkSettings, this);
  if (interfaceSettings_) g_signal_handlers_disconnect_by_data(interfaceSettings_.get(), this);
  if (readSource_) g_source_remove(readSource_);
  if (connection_) {
    g_cancellable_cancel(cancellable_.get());
    g_dbus_connection_signal_unsubscribe(connection_.get(), subscription_);
  }
}

void PortalColorScheme::onReadDone(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    // Cancelled means the object is gone; any other error leaves the
    // fallback in charge.
    g_error_free(error);
    return;
  }
  GVariant* value = g_variant_get_child_value(reply, 0);
  static_cast<PortalColorScheme*>(data)->setPortalValue(value);
  g_variant_unref(value);
  g_variant_unref(reply);
}

void PortalColorScheme::onSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                                         GVariant* parameters, gpointer data) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const char* group = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &group, &key, &value);
  if (g_str_equal(group, kAppearanceNamespace) && g_str_equal(key, kColorSchemeKey))
    static_cast<PortalColorScheme*>(data)->setPortalValue(value);
  g_variant_unref(value);
}

void PortalColorScheme::onFallbackChanged(gpointer data) {
  auto* self = static_cast<PortalColorScheme*>(data);
  if (!self->portalAnswered_) self->update(self->fallbackMode());
}

void PortalColorScheme::setPortalValue(GVariant* value) {
  GVariant* inner = unwrapVariants(value);
  // 1 is "prefer dark"; 0 (no preference) and 2 (prefer light) are light.
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
    portalAnswered_ = true;
    update(g_variant_get_uint32(inner) == 1 ? "dark" : "light");
  }
  g_variant_unref(inner);
}

void PortalColorScheme::update(std::string mode) {
  bool changed = mode != mode_;
  mode_ = std::move(mode);
  if (changed && listener_) listener_();
}

std::string PortalColorScheme::fallbackMode() const {
  if (interfaceSettings_) {
    gchar* scheme = g_settings_get_string(interfaceSettings_.get(), kColorSchemeKey);
    bool dark = g_str_equal(scheme, "prefer-dark");
    g_free(scheme);
    if (dark) return "dark";
  }
  if (GtkSettings* gtkSettings = gtk_settings_get_default()) {
    gchar* themeName = nullptr;
    g_object_get(gtkSettings, "gtk-theme-name", &themeName, nullptr);
    bool dark = themeName && g_str_has_suffix(themeName, "-dark");
    g_free(themeName);
    if (dark) return "dark";
  }
  return "light";
}

}  // namespace tolva
