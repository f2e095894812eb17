/*
 * Serves the tray's context menu over D-Bus as a com.canonical.dbusmenu object built from a flat
 * list of entries. exportOn registers the object, after which GDBus sends method calls to
 * onMethodCall and property reads to handleGetProperty. layoutOf and propertiesOf build each
 * layout and property reply from items_ when it is requested, so setItems only swaps the list,
 * bumps revision_ and signals LayoutUpdated. Click events map an item id back to its entry's key
 * and pass the key to the click handler after the D-Bus reply has been sent.
 */
#include "plugins/tray_dbus_menu.h"

#include <stdexcept>

namespace tolva {

namespace {

constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// Introspection data for the menu interface. GDBus checks the signatures of incoming calls against
// it before onMethodCall runs.
constexpr const char* kMenuIntrospection = R"xml(<node>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg type="i" name="parentId" direction="in"/>
   <arg type="i" name="recursionDepth" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="u" name="revision" direction="out"/>
   <arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg type="i" name="id" direction="in"/>
   <arg type="s" name="name" direction="in"/>
   <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
   <arg type="i" name="id" direction="in"/>
   <arg type="s" name="eventId" direction="in"/>
   <arg type="v" name="data" direction="in"/>
   <arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg type="a(isvu)" name="events" direction="in"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg type="i" name="id" direction="in"/>
   <arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="ai" name="updatesNeeded" direction="out"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg type="a(ia{sv})" name="updatedProps"/>
   <arg type="a(ias)" name="removedProps"/>
  </signal>
  <signal name="LayoutUpdated">
   <arg type="u" name="revision"/>
   <arg type="i" name="parent"/>
  </signal>
  <signal name="ItemActivationRequested">
   <arg type="i" name="id"/>
   <arg type="u" name="timestamp"/>
  </signal>
 </interface>
</node>)xml";

GDBusInterfaceInfo* menuInterfaceInfo() {
  // Parsed on first use and kept for the life of the process.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kMenuIntrospection, nullptr);
  return node->interfaces[0];
}

// The menu protocol reads a single "_" as a mnemonic mark.
std::string escapeMnemonics(const std::string& label) {
  // Each underscore is doubled, so "a_b" becomes "a__b" and shows as a literal underscore.
  std::string escaped;
  for (char c : label) {
    if (c == '_') escaped += '_';
    escaped += c;
  }
  return escaped;
}

bool wanted(GVariant* propertyNames, const char* name) {
  // An absent or empty name list means every property is wanted.
  if (!propertyNames || g_variant_n_children(propertyNames) == 0) return true;
  GVariantIter iter;
  g_variant_iter_init(&iter, propertyNames);
  const gchar* each = nullptr;
  while (g_variant_iter_next(&iter, "&s", &each)) {
    if (g_strcmp0(each, name) == 0) return true;
  }
  return false;
}

}  // namespace

TrayDbusMenu::~TrayDbusMenu() {
  // Unregistered so that GDBus stops calling in with this object's pointer.
  if (registration_) g_dbus_connection_unregister_object(connection_.get(), registration_);
}

void TrayDbusMenu::exportOn(GDBusConnection* connection, const char* objectPath) {
  // Static because GDBus keeps the vtable pointer for as long as the object is registered.
  static const GDBusInterfaceVTable vtable = {handleMethodCall, handleGetProperty, nullptr, {}};
  GError* error = nullptr;
  guint registration = g_dbus_connection_register_object(connection, objectPath, menuInterfaceInfo(), &vtable, this,
                                                         nullptr, &error);
  if (!registration) {
    std::runtime_error failure(error->message);
    g_error_free(error);
    throw failure;
  }
  // State is stored only after registration succeeds, so a failed export leaves setItems
  // signalling nothing.
  connection_ = retainGObject(connection);
  objectPath_ = objectPath;
  registration_ = registration;
}

void TrayDbusMenu::setItems(std::vector<TrayMenuEntry> items) {
  items_ = std::move(items);
  // A new revision marks cached layouts as stale; GetLayout reports it.
  ++revision_;
  if (registration_) {
    // Parent 0 means the whole menu changed. Before exportOn nothing is sent, and hosts read the
    // current items when they first ask.
    g_dbus_connection_emit_signal(connection_.get(), nullptr, objectPath_.c_str(), kMenuInterface, "LayoutUpdated",
                                  g_variant_new("(ui)", revision_, 0), nullptr);
  }
}

// Returns a floating a{sv}, and `id` must satisfy exists(). The root carries only
// children-display; items carry label, enabled and visible, filtered by `propertyNames`.
GVariant* TrayDbusMenu::propertiesOf(int id, GVariant* propertyNames) const {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  if (id == 0) {
    if (wanted(propertyNames, "children-display")) {
      g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
    }
  } else {
    // Ids are one-based, so item id 1 is items_[0].
    const TrayMenuEntry& item = items_[id - 1];
    if (wanted(propertyNames, "label")) {
      g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string(escapeMnemonics(item.label).c_str()));
    }
    if (wanted(propertyNames, "enabled")) g_variant_builder_add(&properties, "{sv}", "enabled", g_variant_new_boolean(TRUE));
    if (wanted(propertyNames, "visible")) g_variant_builder_add(&properties, "{sv}", "visible", g_variant_new_boolean(TRUE));
  }
  return g_variant_builder_end(&properties);
}

GVariant* TrayDbusMenu::layoutOf(int id, int depth, GVariant* propertyNames) const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  // Only the root has children. Depth 0 asks for none; any other depth, including -1 for all
  // levels, lists every item.
  if (id == 0 && depth != 0) {
    for (int child = 1; child <= static_cast<int>(items_.size()); ++child) {
      g_variant_builder_add(&children, "v", layoutOf(child, depth - 1, propertyNames));
    }
  }
  // The "@" argument consumes the floating property dictionary, and the builder's contents go into
  // the tuple.
  return g_variant_new("(i@a{sv}av)", id, propertiesOf(id, propertyNames), &children);
}

void TrayDbusMenu::emitEvent(int id, const char* eventId) {
  // Ignores the root (id 0), ids past the end, events other than "clicked", and a missing handler.
  if (id < 1 || !exists(id) || g_strcmp0(eventId, "clicked") != 0 || !onClicked_) return;
  // A copy: the handler may replace the items.
  std::string key = items_[id - 1].key;
  onClicked_(key);
}

void TrayDbusMenu::onMethodCall(const gchar* methodName, GVariant* parameters, GDBusMethodInvocation* invocation) {
  if (g_strcmp0(methodName, "GetLayout") == 0) {
    gint32 parentId = 0, depth = 0;
    GVariant* names = nullptr;
    // "@as" returns a new reference to the name list, which each path below releases.
    g_variant_get(parameters, "(ii@as)", &parentId, &depth, &names);
    if (!exists(parentId)) {
      g_variant_unref(names);
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such menu item");
      return;
    }
    GVariant* layout = layoutOf(parentId, depth, names);
    g_variant_unref(names);
    // The floating layout is consumed by the reply tuple.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", revision_, layout));
  } else if (g_strcmp0(methodName, "GetGroupProperties") == 0) {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids, &names);
    GVariantBuilder result;
    g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
    std::size_t count = g_variant_n_children(ids);
    for (std::size_t i = 0; i < count; ++i) {
      gint32 id = 0;
      g_variant_get_child(ids, i, "i", &id);
      // Unknown ids are left out of the reply rather than failing the whole call.
      if (exists(id)) g_variant_builder_add(&result, "(i@a{sv})", id, propertiesOf(id, names));
    }
    g_variant_unref(ids);
    g_variant_unref(names);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
  } else if (g_strcmp0(methodName, "GetProperty") == 0) {
    gint32 id = 0;
    const gchar* name = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &name);
    GVariant* properties = exists(id) ? propertiesOf(id, nullptr) : nullptr;
    GVariant* value = properties ? g_variant_lookup_value(properties, name, nullptr) : nullptr;
    // Sinking and then unreffing frees the floating dictionary; `value` holds its own reference
    // from lookup_value.
    if (properties) g_variant_unref(g_variant_ref_sink(properties));
    if (!value) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such property");
      return;
    }
    // The "v" format takes its own reference to the non-floating `value`, so ours is dropped
    // afterwards.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
  } else if (g_strcmp0(methodName, "Event") == 0) {
    gint32 id = 0;
    const gchar* eventId = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &eventId, nullptr, nullptr);
    // Copied because `eventId` points into `parameters`, which belongs to the invocation that is
    // answered next.
    std::string event = eventId;
    // Answer first: the click may quit the program.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    emitEvent(id, event.c_str());
  } else if (g_strcmp0(methodName, "EventGroup") == 0) {
    GVariant* events = g_variant_get_child_value(parameters, 0);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    std::vector<std::pair<int, std::string>> clicks;
    std::size_t count = g_variant_n_children(events);
    for (std::size_t i = 0; i < count; ++i) {
      gint32 id = 0;
      const gchar* eventId = nullptr;
      g_variant_get_child(events, i, "(i&svu)", &id, &eventId, nullptr, nullptr);
      // Events are kept as string copies and run only after the reply, as with Event. Ids that do
      // not exist go into idErrors instead.
      if (exists(id)) clicks.emplace_back(id, eventId);
      else g_variant_builder_add(&errors, "i", id);
    }
    g_variant_unref(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    for (const auto& [id, eventId] : clicks) emitEvent(id, eventId.c_str());
  } else if (g_strcmp0(methodName, "AboutToShow") == 0) {
    // No update is needed before showing, because the layout is always current.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (g_strcmp0(methodName, "AboutToShowGroup") == 0) {
    // Both lists are empty: no item needs an update and no id is in error.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                                                    g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", "unknown method");
  }
}

void TrayDbusMenu::handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* methodName, GVariant* parameters,
                                    GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<TrayDbusMenu*>(self)->onMethodCall(methodName, parameters, invocation);
}

GVariant* TrayDbusMenu::handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                          const gchar* propertyName, GError** error, gpointer) {
  // The values are fixed: protocol version 3, left-to-right text, normal status and no icon theme
  // paths.
  if (g_strcmp0(propertyName, "Version") == 0) return g_variant_new_uint32(3);
  if (g_strcmp0(propertyName, "TextDirection") == 0) return g_variant_new_string("ltr");
  if (g_strcmp0(propertyName, "Status") == 0) return g_variant_new_string("normal");
  if (g_strcmp0(propertyName, "IconThemePath") == 0) return g_variant_new_strv(nullptr, 0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "unknown property %s", propertyName);
  return nullptr;
}

}  // namespace tolva
