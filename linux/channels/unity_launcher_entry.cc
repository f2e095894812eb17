/*
 * Shows the badge count on docks by emitting the Unity LauncherEntry Update signal on the session
 * bus. The signal goes out at an object path derived from the application URI. show only logs when
 * there is no connection.
 */
#include "channels/unity_launcher_entry.h"

#include "core/debug_log.h"

namespace tolva {

UnityLauncherEntry::UnityLauncherEntry(GDBusConnection* connection)
    : connection_(retainGObject(connection)),
      // The path convention of libunity: a hash of the application URI.
      objectPath_("/com/canonical/unity/launcherentry/" + std::to_string(g_str_hash(kLauncherAppUri))) {}

UnityLauncherEntry::~UnityLauncherEntry() = default;

void UnityLauncherEntry::show(int64_t count) {
  if (!connection_) {
    debugPrint("[dock] badge not shown: no session bus");
    return;
  }
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  // Negative counts are sent as 0, with count-visible false, which hides the badge.
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count > 0 ? count : 0));
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
  GError* error = nullptr;
  // A null destination broadcasts the signal to every listener.
  if (!g_dbus_connection_emit_signal(connection_.get(), nullptr, objectPath_.c_str(), "com.canonical.Unity.LauncherEntry",
                                     "Update", g_variant_new("(sa{sv})", kLauncherAppUri, &properties), &error)) {
    debugPrint(std::string("[dock] LauncherEntry update failed: ") + error->message);
    g_error_free(error);
  }
}

}  // namespace tolva
