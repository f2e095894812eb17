#include "window_activation.h"

#include <gdk/wayland/gdkwayland.h>
#include <gtk/gtk.h>

namespace tolva {

void presentWindow(Gtk::Window& window, const std::string& activationToken) {
  GtkWindow* native = window.gobj();
  if (!activationToken.empty()) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(native));
    if (GDK_IS_WAYLAND_DISPLAY(display)) {
      // GTK 4.8 hands the compositor a token (xdg_activation_v1.activate)
      // only from the display: the window's next focus request, which
      // present() makes, takes it.
      gdk_wayland_display_set_startup_notification_id(display, activationToken.c_str());
    } else {
      // On X11 the id also ends the launcher's startup notification once
      // the window is mapped.
      gtk_window_set_startup_id(native, activationToken.c_str());
    }
  }
  gtk_window_present_with_time(native, startupIdTimestamp(activationToken));
}

std::string activationTokenFrom(GVariant* platformData) {
  if (!platformData || !g_variant_is_of_type(platformData, G_VARIANT_TYPE_VARDICT)) return {};
  for (const char* key : {"activation-token", "desktop-startup-id"}) {
    const gchar* token = nullptr;
    if (g_variant_lookup(platformData, key, "&s", &token) && token[0] != '\0') return token;
  }
  return {};
}

guint32 startupIdTimestamp(const std::string& startupId) {
  std::string::size_type at = startupId.rfind("_TIME");
  if (at == std::string::npos) return GDK_CURRENT_TIME;
  const char* digits = startupId.c_str() + at + 5;
  gchar* end = nullptr;
  guint64 time = g_ascii_strtoull(digits, &end, 10);
  if (end == digits || *end != '\0' || time > G_MAXUINT32) return GDK_CURRENT_TIME;
  return static_cast<guint32>(time);
}

std::string takeActivationTokenFromEnvironment() {
  const gchar* value = g_getenv("XDG_ACTIVATION_TOKEN");
  std::string token = value ? value : "";
  g_unsetenv("XDG_ACTIVATION_TOKEN");
  return token;
}

}  // namespace tolva
