/*
 * Shows the program's tray icon as a StatusNotifierItem on the session bus, or on a given bus, and
 * relays clicks to a TrayListener. Setting a listener, an icon or a menu calls start(), which
 * opens the connection in the background. onConnected then exports the item object and the
 * TrayDbusMenu, owns a per-process bus name, and watches for a StatusNotifierWatcher. Registration
 * with the watcher is tried from both the name-acquired and the watcher-appeared callbacks, and is
 * repeated on each appearance. Properties are answered from members when a host asks, so setIcon
 * only updates those members and signals NewIcon.
 */
#include "plugins/tray_status_notifier_plugin.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "core/debug_log.h"

namespace tolva {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// Sizes in pixels; the image is scaled to each one so hosts can pick the closest.
constexpr int kIconSizes[] = {22, 32, 64};

// Introspection data for the item interface. GDBus checks incoming call signatures against it.
constexpr const char* kItemIntrospection = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
</node>)xml";

GDBusInterfaceInfo* itemInterfaceInfo() {
  // Parsed on first use and kept for the life of the process.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemIntrospection, nullptr);
  return node->interfaces[0];
}

}  // namespace

// The assets folder sits at the same place relative to the running program
// wherever it is installed (<prefix>/bin and <prefix>/share/tolva/assets),
// and the build tree has the same layout. Only plain file names under
// "assets/" are accepted.
std::string resolveTrayAsset(const std::string& assetPath) {
  const std::string prefix = "assets/";
  // "assets/tray.png" gives "tray.png". "icons/tray.png" gives an empty name and "assets/a/b.png"
  // contains a slash, so both are rejected.
  std::string name = assetPath.rfind(prefix, 0) == 0 ? assetPath.substr(prefix.size()) : "";
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    throw std::runtime_error("not an application asset: " + assetPath);
  }
  std::error_code error;
  // /proc/self/exe names the running binary, so the lookup does not depend on the current
  // directory.
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("cannot locate the program for " + assetPath + ": " + error.message());
  // The location is taken relative to the binary's directory through TOLVA_ASSETS_FROM_BINDIR;
  // lexically_normal below folds any ".." segments into a plain path.
  std::filesystem::path path = program.parent_path() / TOLVA_ASSETS_FROM_BINDIR / name;
  // Only an existing regular file is accepted.
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) return path.lexically_normal().string();
  throw std::runtime_error("asset not found: " + assetPath);
}

namespace {

// Scales `source` to a size-by-size square and reorders its RGBA bytes into ARGB for each pixel. A
// 22-pixel icon gives 22 * 22 * 4 = 1936 bytes.
TrayIconPixmap toPixmap(GdkPixbuf* source, int size) {
  g_autoptr(GdkPixbuf) scaled = gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_BILINEAR);
  // An image without alpha gets an opaque alpha channel, so every pixel below is four bytes.
  g_autoptr(GdkPixbuf) rgba = gdk_pixbuf_get_has_alpha(scaled) ? GDK_PIXBUF(g_object_ref(scaled))
                                                                : gdk_pixbuf_add_alpha(scaled, FALSE, 0, 0, 0);
  TrayIconPixmap pixmap{size, size, {}};
  pixmap.argb.reserve(static_cast<std::size_t>(size) * size * 4);
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba);
  // Rows may be padded, so each row starts at y * stride rather than at y * size * 4.
  int stride = gdk_pixbuf_get_rowstride(rgba);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const guint8* p = pixels + y * stride + x * 4;
      pixmap.argb.insert(pixmap.argb.end(), {p[3], p[0], p[1], p[2]});
    }
  }
  return pixmap;
}

GVariant* pixmapsVariant(const std::vector<TrayIconPixmap>& pixmaps) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const auto& pixmap : pixmaps) {
    // The fixed array copies the bytes, so the variant does not depend on `pixmaps` afterwards.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(), pixmap.argb.size(), 1);
    g_variant_builder_add(&builder, "(ii@ay)", pixmap.width, pixmap.height, bytes);
  }
  // Returns a floating a(iiay), which is empty when `pixmaps` is empty.
  return g_variant_builder_end(&builder);
}

}  // namespace

std::vector<TrayIconPixmap> loadTrayIconPixmaps(const std::string& assetPath) {
  // Throws when the asset path is rejected, the file is missing or GdkPixbuf cannot read it.
  std::string path = resolveTrayAsset(assetPath);
  GError* error = nullptr;
  g_autoptr(GdkPixbuf) source = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (!source) {
    std::runtime_error failure("cannot read " + assetPath + ": " + error->message);
    g_error_free(error);
    throw failure;
  }
  std::vector<TrayIconPixmap> pixmaps;
  for (int size : kIconSizes) pixmaps.push_back(toPixmap(source, size));
  return pixmaps;
}

StatusNotifierTrayPlugin::StatusNotifierTrayPlugin(std::string busAddress)
    : busAddress_(std::move(busAddress)),
      busName_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1"),
      menu_([this](const std::string& key) {
        // Menu clicks are dropped while no listener is set.
        if (listener_) listener_->onTrayMenuItemClick(key);
      }) {}

StatusNotifierTrayPlugin::~StatusNotifierTrayPlugin() {
  // Cancelling makes pending connect and register callbacks end with CANCELLED, and both return on
  // that error without using `self`.
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  if (watcherWatchId_) g_bus_unwatch_name(watcherWatchId_);
  if (nameOwnerId_) g_bus_unown_name(nameOwnerId_);
  // Unregistered so host calls and property reads stop reaching this object.
  if (itemRegistration_) g_dbus_connection_unregister_object(connection_.get(), itemRegistration_);
}

void StatusNotifierTrayPlugin::logOnce(bool& logged, const std::string& line) {
  // `logged` is the caller's flag for one kind of message, so each kind is printed at most once.
  if (logged) return;
  logged = true;
  debugPrint(line);
}

void StatusNotifierTrayPlugin::addListener(TrayListener& listener) {
  // Only one listener is kept, and a new one replaces the old. Adding it also starts the
  // connection.
  listener_ = &listener;
  start();
}

void StatusNotifierTrayPlugin::removeListener(TrayListener& listener) {
  // Clears only when this is the listener currently set.
  if (listener_ == &listener) listener_ = nullptr;
}

Task<void> StatusNotifierTrayPlugin::setIcon(const std::string& assetPath) {
  // Loaded first, so a bad asset throws before any member changes.
  icon_ = loadTrayIconPixmaps(assetPath);
  std::string file = resolveTrayAsset(assetPath);
  gchar* directory = g_path_get_dirname(file.c_str());
  gchar* basename = g_path_get_basename(file.c_str());
  iconThemePath_ = directory;
  // The file name without its extension: "tray.png" gives "tray", and a name with no dot is kept
  // whole. Hosts can look it up under iconThemePath_.
  iconName_ = std::string(basename).substr(0, std::string(basename).rfind('.'));
  g_free(directory);
  g_free(basename);
  // Only an exported item can signal; before that, hosts read the new icon when they first ask.
  if (itemRegistration_) {
    g_dbus_connection_emit_signal(connection_.get(), nullptr, kItemPath, kItemInterface, "NewIcon", nullptr, nullptr);
  }
  start();
  co_return;
}

Task<void> StatusNotifierTrayPlugin::setContextMenu(const std::vector<TrayMenuEntry>& items) {
  menu_.setItems(items);
  start();
  co_return;
}

// The bus connection comes up in the background; the icon and menu set
// before then are exported as soon as it is there.
void StatusNotifierTrayPlugin::start() {
  // Runs once; later calls from setIcon, setContextMenu or addListener return here.
  if (started_) return;
  started_ = true;
  cancellable_ = adoptGObject(g_cancellable_new());
  // Both ways of connecting end the same way; only their finish call differs.
  static constexpr auto settle = [](gpointer self, GDBusConnection* connection, GError* error) {
    if (!connection && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      g_error_free(error);
      return;  // the plug-in is gone
    }
    auto* plugin = static_cast<StatusNotifierTrayPlugin*>(self);
    if (!connection) {
      plugin->logOnce(plugin->loggedNoBus_, std::string("[tray] no session bus, the tray icon is not shown: ") + error->message);
      g_error_free(error);
      return;
    }
    // onConnected takes over the connection's reference.
    plugin->onConnected(connection);
  };
  auto finish = [](GObject*, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    settle(self, connection, error);
  };
  auto finishAddress = [](GObject*, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
    settle(self, connection, error);
  };
  if (busAddress_.empty()) {
    g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), finish, this);
  } else {
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    g_dbus_connection_new_for_address(busAddress_.c_str(), flags, nullptr, cancellable_.get(), finishAddress, this);
  }
}

void StatusNotifierTrayPlugin::onConnected(GDBusConnection* connection) {
  // Adopts the full reference returned by the finish call.
  connection_ = adoptGObject(connection);
  try {
    exportItem();
    // The item is exported before the menu. If either throws, the failure is logged and no bus
    // name is owned, so the watcher is never asked to show the item.
    menu_.exportOn(connection_.get(), kMenuPath);
  } catch (const std::exception& error) {
    logOnce(loggedNoBus_, std::string("[tray] cannot export the tray icon: ") + error.what());
    return;
  }
  // Acquiring the name calls registerWithWatcher.
  nameOwnerId_ = g_bus_own_name_on_connection(
      connection_.get(), busName_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<StatusNotifierTrayPlugin*>(self)->registerWithWatcher();
      },
      nullptr, this, nullptr);
  // GDBus calls exactly one of these handlers at start with the current state, and again each time
  // the watcher appears or vanishes.
  watcherWatchId_ = g_bus_watch_name_on_connection(
      connection_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
        static_cast<StatusNotifierTrayPlugin*>(self)->onWatcherAppeared();
      },
      [](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<StatusNotifierTrayPlugin*>(self)->onWatcherVanished();
      },
      this, nullptr);
}

void StatusNotifierTrayPlugin::exportItem() {
  // Static because GDBus keeps the vtable pointer for as long as the object is registered.
  static const GDBusInterfaceVTable vtable = {handleMethodCall, handleGetProperty, nullptr, {}};
  GError* error = nullptr;
  itemRegistration_ = g_dbus_connection_register_object(connection_.get(), kItemPath, itemInterfaceInfo(), &vtable, this,
                                                        nullptr, &error);
  if (!itemRegistration_) {
    std::runtime_error failure(error->message);
    g_error_free(error);
    throw failure;
  }
}

void StatusNotifierTrayPlugin::onWatcherAppeared() {
  watcherPresent_ = true;
  registerWithWatcher();
}

void StatusNotifierTrayPlugin::onWatcherVanished() {
  watcherPresent_ = false;
  // Cleared so the next appearance registers again.
  registeredWithWatcher_ = false;
  logOnce(loggedNoWatcher_, "[tray] no StatusNotifierWatcher on the session bus; the tray icon appears when one starts");
}

// Runs when the watcher appears and when our name is acquired; whichever
// comes second does the registration. A restarted watcher forgets its
// items, so every appearance registers again.
void StatusNotifierTrayPlugin::registerWithWatcher() {
  // Without a watcher or a connection there is nothing to register with.
  if (!watcherPresent_ || !connection_) return;
  // The watcher's interface name is the same string as its bus name. The call uses the default
  // timeout and cancellable_, so the destructor cancels it.
  g_dbus_connection_call(
      connection_.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", busName_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
      [](GObject* source, GAsyncResult* result, gpointer self) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
          // A success is never delivered after the plug-in cancelled its calls.
          static_cast<StatusNotifierTrayPlugin*>(self)->registeredWithWatcher_ = true;
          g_variant_unref(reply);
        } else {
          if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            debugPrint(std::string("[tray] the StatusNotifierWatcher refused the tray icon: ") + error->message);
          }
          g_error_free(error);
        }
      },
      this);
}

void StatusNotifierTrayPlugin::onItemMethodCall(const gchar* methodName, GVariant* parameters,
                                                GDBusMethodInvocation* invocation) {
  // Answer first: the action may quit the program.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // A host that can (KDE Plasma's, on Wayland) hands an activation token
  // for the click just before it calls Activate; the window needs one to
  // take the focus there. GDBus has checked the signature already.
  if (g_strcmp0(methodName, "ProvideXdgActivationToken") == 0) {
    const gchar* token = nullptr;
    g_variant_get(parameters, "(&s)", &token);
    // Kept until the next Activate takes it; a later token replaces one that has not been used.
    activationToken_ = token;
    return;
  }
  if (!listener_) return;
  // std::exchange hands the token over and empties it, so each token goes with one Activate. An
  // Activate without an earlier token passes an empty string.
  if (g_strcmp0(methodName, "Activate") == 0) listener_->onTrayIconMouseDown(std::exchange(activationToken_, {}));
  else if (g_strcmp0(methodName, "ContextMenu") == 0) listener_->onTrayIconRightMouseDown();
  // SecondaryActivate (a middle click) and Scroll have no meaning here.
}

// Builds a new value on each read from the current members, so hosts always see the latest icon.
// IconPixmap is an empty array until setIcon has run.
GVariant* StatusNotifierTrayPlugin::itemProperty(const gchar* name) {
  if (g_strcmp0(name, "Category") == 0) return g_variant_new_string("ApplicationStatus");
  if (g_strcmp0(name, "Id") == 0) return g_variant_new_string("com.corvane.Tolva");
  if (g_strcmp0(name, "Title") == 0) return g_variant_new_string("Tolva AI");
  if (g_strcmp0(name, "Status") == 0) return g_variant_new_string("Active");
  if (g_strcmp0(name, "WindowId") == 0) return g_variant_new_int32(0);
  if (g_strcmp0(name, "IconPixmap") == 0) return pixmapsVariant(icon_);
  if (g_strcmp0(name, "IconName") == 0) return g_variant_new_string(iconName_.c_str());
  if (g_strcmp0(name, "IconThemePath") == 0) return g_variant_new_string(iconThemePath_.c_str());
  if (g_strcmp0(name, "OverlayIconPixmap") == 0 || g_strcmp0(name, "AttentionIconPixmap") == 0) {
    return pixmapsVariant({});
  }
  if (g_strcmp0(name, "ToolTip") == 0) {
    // The tooltip has no icon name, no pixmap, the program's name as its title and an empty body.
    return g_variant_new("(s@a(iiay)ss)", "", pixmapsVariant({}), "Tolva AI", "");
  }
  if (g_strcmp0(name, "ItemIsMenu") == 0) return g_variant_new_boolean(FALSE);
  if (g_strcmp0(name, "Menu") == 0) return g_variant_new_object_path(kMenuPath);
  // OverlayIconName, AttentionIconName, AttentionMovieName: not used.
  return g_variant_new_string("");
}

void StatusNotifierTrayPlugin::handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                const gchar* methodName, GVariant* parameters,
                                                GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<StatusNotifierTrayPlugin*>(self)->onItemMethodCall(methodName, parameters, invocation);
}

GVariant* StatusNotifierTrayPlugin::handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                      const gchar* propertyName, GError**, gpointer self) {
  // itemProperty returns a value for every name, so `error` is never set.
  return static_cast<StatusNotifierTrayPlugin*>(self)->itemProperty(propertyName);
}

}  // namespace tolva
