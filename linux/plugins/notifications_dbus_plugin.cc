/*
 * Sends desktop notifications to the freedesktop notification daemon over D-Bus and routes the
 * daemon's signals back to callbacks. connection() opens the bus lazily, ensureListening()
 * subscribes to the daemon's signals, and initialize() also reads the daemon's capabilities to
 * learn whether bodies must be markup-escaped. Each show variant goes through notify(), which
 * builds one Notify call and returns the daemon's id. That id keys the click, button and token
 * maps that onSignal() consults and that a NotificationClosed signal clears. The lifetime guard
 * taken before a wait lets a coroutine that resumes after destruction return without touching
 * members.
 */
#include "plugins/notifications_dbus_plugin.h"

#include <cstdlib>
#include <stdexcept>

#include "core/debug_log.h"

namespace tolva {

namespace {

constexpr const char* kBusName = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// Timeout for each daemon call, in milliseconds (10 seconds).
constexpr int kCallTimeoutMs = 10000;

using VariantPtr = std::shared_ptr<GVariant>;

// Takes ownership of `error` and frees it. The returned message has the remote D-Bus error name
// stripped, so it reads as plain words.
std::runtime_error errorFrom(GError* error) {
  g_dbus_error_strip_remote_error(error);
  std::runtime_error result(error->message);
  g_error_free(error);
  return result;
}

// Page texts are UTF-8 already; this keeps a stray invalid byte from
// aborting the message construction.
std::string validUtf8(const std::string& text) {
  // Passing the length makes GLib stop at text.size() rather than at a NUL. The result is a newly
  // allocated string with invalid sequences replaced, so it must be freed.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

// Connects to the session bus when `address` is empty, otherwise to the bus at `address`. The heap
// copy of the completer is the GIO user data, and each callback takes it into a unique_ptr, so it
// is deleted after completing on both success and failure.
Task<GObjectPtr<GDBusConnection>> connectTo(const std::string& address) {
  using ConnectionCompleter = Completer<GObjectPtr<GDBusConnection>>;
  ConnectionCompleter done;
  auto* pending = new ConnectionCompleter(done);
  auto finish = [](GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ConnectionCompleter> completer(static_cast<ConnectionCompleter*>(data));
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    // The finish call returns a full reference, which adoptGObject takes over without adding
    // another.
    if (connection) completer->complete(adoptGObject(connection));
    else completer->fail(std::make_exception_ptr(errorFrom(error)));
  };
  auto finishAddress = [](GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ConnectionCompleter> completer(static_cast<ConnectionCompleter*>(data));
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
    if (connection) completer->complete(adoptGObject(connection));
    else completer->fail(std::make_exception_ptr(errorFrom(error)));
  };
  if (address.empty()) {
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, finish, pending);
  } else {
    // A bus reached by address needs both flags: authenticate as a client, and treat the peer as a
    // message bus so the connection calls Hello and gets a unique name.
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    g_dbus_connection_new_for_address(address.c_str(), flags, nullptr, nullptr, finishAddress, pending);
  }
  co_return co_await done.wait();
}

// Resolves with the reply, which GDBus checks against `replyType`. A floating `parameters` is
// consumed by the call. The reply is wrapped so that g_variant_unref runs when its last shared
// owner releases it.
Task<VariantPtr> callDaemon(GDBusConnection* connection, const char* method, GVariant* parameters,
                            const char* replyType) {
  Completer<VariantPtr> done;
  auto* pending = new Completer<VariantPtr>(done);
  g_dbus_connection_call(
      connection, kBusName, kObjectPath, kInterface, method, parameters, G_VARIANT_TYPE(replyType),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Completer<VariantPtr>> completer(static_cast<Completer<VariantPtr>*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) completer->complete(VariantPtr(reply, g_variant_unref));
        else completer->fail(std::make_exception_ptr(errorFrom(error)));
      },
      pending);
  co_return co_await done.wait();
}

}  // namespace

DbusNotificationsPlugin::DbusNotificationsPlugin(std::string busAddress) : busAddress_(std::move(busAddress)) {}

DbusNotificationsPlugin::~DbusNotificationsPlugin() {
  // Ended first, so coroutines still waiting see `alive` as false when they resume.
  lifetime_.end();
  // The subscriptions carry a raw `this`, so they are removed here to keep later signals from
  // reaching a destroyed plug-in.
  if (connection_) {
    if (actionSubscription_) g_dbus_connection_signal_unsubscribe(connection_.get(), actionSubscription_);
    if (closedSubscription_) g_dbus_connection_signal_unsubscribe(connection_.get(), closedSubscription_);
    if (tokenSubscription_) g_dbus_connection_signal_unsubscribe(connection_.get(), tokenSubscription_);
  }
}

Task<GDBusConnection*> DbusNotificationsPlugin::connection() {
  if (connection_) co_return connection_.get();
  auto alive = lifetime_.guard();
  GObjectPtr<GDBusConnection> connection = co_await connectTo(busAddress_);
  // The plug-in was destroyed during the wait, so no member may be touched.
  if (!alive) throw std::runtime_error("the notifications plug-in is gone");
  // Two callers may have connected at once; keep the first connection.
  if (!connection_) connection_ = std::move(connection);
  co_return connection_.get();
}

Task<void> DbusNotificationsPlugin::ensureListening() {
  GDBusConnection* bus = co_await connection();
  // The three subscriptions are made together below, so actionSubscription_ alone tells whether
  // they exist.
  if (actionSubscription_) co_return;
  // Subscribing by the daemon's well-known name makes GDBus accept the
  // signals only from the current owner of that name, so another client on
  // the bus cannot fake a click.
  auto onSignal = [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member,
                     GVariant* parameters, gpointer self) {
    // One trampoline serves all three signals; onSignal tells them apart by `member`.
    static_cast<DbusNotificationsPlugin*>(self)->onSignal(member, parameters);
  };
  actionSubscription_ = g_dbus_connection_signal_subscribe(bus, kBusName, kInterface, "ActionInvoked", kObjectPath,
                                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
  closedSubscription_ = g_dbus_connection_signal_subscribe(bus, kBusName, kInterface, "NotificationClosed",
                                                           kObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSignal,
                                                           this, nullptr);
  tokenSubscription_ = g_dbus_connection_signal_subscribe(bus, kBusName, kInterface, "ActivationToken", kObjectPath,
                                                          nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
}

Task<void> DbusNotificationsPlugin::initialize(ActivationHandler onActivated) {
  auto alive = lifetime_.guard();
  std::optional<std::string> failure;
  try {
    co_await ensureListening();
    // ensureListening has just set connection_, so it is not null here.
    VariantPtr reply = co_await callDaemon(connection_.get(), "GetCapabilities", nullptr, "(as)");
    if (!alive) co_return;
    GVariantIter* capabilities = nullptr;
    g_variant_get(reply.get(), "(as)", &capabilities);
    const gchar* capability = nullptr;
    // Reset before reading, so the flag reflects only this reply.
    bodyMarkup_ = false;
    while (g_variant_iter_loop(capabilities, "&s", &capability)) {
      if (g_strcmp0(capability, "body-markup") == 0) bodyMarkup_ = true;
    }
    g_variant_iter_free(capabilities);
    capabilitiesKnown_ = true;
  } catch (const std::exception& error) {
    // The message is kept so the failure can be logged once and then rethrown after the try block.
    failure = error.what();
  }
  if (failure) {
    if (alive && !loggedUnavailable_) {
      loggedUnavailable_ = true;
      debugPrint("[notifications] no notification service: " + *failure);
    }
    throw std::runtime_error(*failure);
  }
  // Stored only on success; a failed initialize leaves any earlier handler in place.
  onActivated_ = std::move(onActivated);
}

Task<uint32_t> DbusNotificationsPlugin::notify(std::string title, std::string body, std::vector<std::string> buttons,
                                               std::string defaultLabel) {
  GDBusConnection* bus = co_await connection();
  // Every text goes through validUtf8 because GVariant "s" values must be valid UTF-8.
  std::string shownBody = validUtf8(body);
  if (bodyMarkup_) {
    // A daemon that reads markup would otherwise take "a < b" or
    // "<b>" in a page's text as markup and show something else.
    gchar* escaped = g_markup_escape_text(shownBody.c_str(), -1);
    shownBody = escaped;
    g_free(escaped);
  }
  // Actions are flat key, label pairs. For buttons {"Yes", "No"} with default label "Yes", the
  // array is default, Yes, button-1, Yes, button-2, No.
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", "default");
  g_variant_builder_add(&actions, "s", validUtf8(defaultLabel).c_str());
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    g_variant_builder_add(&actions, "s", ("button-" + std::to_string(index + 1)).c_str());
    g_variant_builder_add(&actions, "s", validUtf8(buttons[index]).c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntryId));
  // The fields in order are: application name; replaces_id 0, so a new notification is created;
  // icon; summary; body; actions; hints; and expire timeout -1, so the daemon uses its default.
  // callDaemon consumes the floating result.
  GVariant* parameters = g_variant_new("(susssasa{sv}i)", "Tolva AI", 0u, kDesktopEntryId, validUtf8(title).c_str(),
                                       shownBody.c_str(), &actions, &hints, -1);
  VariantPtr reply = co_await callDaemon(bus, "Notify", parameters, "(u)");
  guint32 serverId = 0;
  g_variant_get(reply.get(), "(u)", &serverId);
  co_return serverId;
}

Task<void> DbusNotificationsPlugin::show(int id, const std::string& title, const std::string& body,
                                         const std::optional<std::string>& payload) {
  // The daemon numbers notifications itself; the client's `id` only keeps
  // them apart, which a zero replaces_id already does.
  auto alive = lifetime_.guard();
  // Named first: g++ 12 may destroy temporaries of a co_await expression twice.
  Task<uint32_t> shown = notify(title, body, {}, "Open");
  uint32_t serverId = co_await shown;
  if (!alive) co_return;
  // Keyed by the daemon's id. The payload is copied into the lambda, and a click passes on
  // whatever activation token onSignal found for this id.
  clickActions_[serverId] = [this, payload](const std::string& activationToken) {
    if (onActivated_) onActivated_(payload, activationToken);
  };
}

Task<void> DbusNotificationsPlugin::showWithAction(const std::string& title, const std::string& body,
                                                   std::function<void()> onClicked) {
  auto alive = lifetime_.guard();
  co_await ensureListening();
  // Named first: g++ 12 may destroy temporaries of a co_await expression twice.
  Task<uint32_t> shown = notify(title, body, {}, "Open");
  uint32_t serverId = co_await shown;
  if (!alive) co_return;
  // The activation token is ignored here; the caller's function runs instead of the activation
  // handler.
  clickActions_[serverId] = [onClicked = std::move(onClicked)](const std::string&) { onClicked(); };
}

Task<void> DbusNotificationsPlugin::showWithButtons(const std::string& title, const std::string& body,
                                                    std::vector<Button> buttons) {
  auto alive = lifetime_.guard();
  co_await ensureListening();
  std::vector<std::string> labels;
  std::vector<std::function<void()>> actions;
  // The two lists stay parallel: the label at index i and the action at index i form button i + 1,
  // that is, action "button-(i+1)".
  for (auto& button : buttons) {
    labels.push_back(button.label);
    actions.push_back(std::move(button.onInvoked));
  }
  // Named first: g++ 12 may destroy temporaries of a co_await expression twice.
  std::string defaultLabel = labels.empty() ? "Open" : labels.front();
  Task<uint32_t> shown = notify(title, body, std::move(labels), defaultLabel);
  uint32_t serverId = co_await shown;
  if (!alive) co_return;
  // Kept apart from clickActions_; onSignal tries button actions first.
  buttonActions_[serverId] = std::move(actions);
}

// "default" runs the first button's action, "button-N" the N-th one's.
bool DbusNotificationsPlugin::runButtonAction(uint32_t serverId, const char* action) {
  auto found = buttonActions_.find(serverId);
  if (found == buttonActions_.end()) return false;
  std::string name = action ? action : "";
  std::size_t index = 0;
  // "button-2" gives atoi 2 and index 1. "button-0", or a suffix that is not a number, gives 0,
  // and 0 - 1 wraps to the largest size_t, which the range check below rejects.
  if (name.rfind("button-", 0) == 0) index = static_cast<std::size_t>(std::atoi(name.c_str() + 7)) - 1;
  else if (name != "default") return true;
  if (index >= found->second.size()) return true;
  auto onInvoked = found->second[index];  // a copy: the action may show or close notifications
  if (onInvoked) onInvoked();
  return true;
}

void DbusNotificationsPlugin::onSignal(const char* member, GVariant* parameters) {
  // Each branch checks the parameter type first, because g_variant_get requires the variant to
  // match its format string.
  if (g_strcmp0(member, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    guint32 serverId = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &serverId, &action);
    // A token belongs to the one action report that follows it.
    auto token = activationTokens_.extract(serverId);
    if (runButtonAction(serverId, action)) return;
    auto found = clickActions_.find(serverId);
    // Plain click notifications respond only to the default action.
    if (found == clickActions_.end() || g_strcmp0(action, "default") != 0) return;
    auto onClick = found->second;  // a copy: the action may show or close notifications
    // Without an earlier ActivationToken signal for this id, the handler gets an empty token.
    onClick(token ? token.mapped() : std::string());
  } else if (g_strcmp0(member, "ActivationToken") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    guint32 serverId = 0;
    const gchar* token = nullptr;
    g_variant_get(parameters, "(u&s)", &serverId, &token);
    // Tokens are kept only for click notifications.
    if (clickActions_.count(serverId)) activationTokens_[serverId] = token;
  } else if (g_strcmp0(member, "NotificationClosed") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 serverId = 0, reason = 0;
    g_variant_get(parameters, "(uu)", &serverId, &reason);
    // Dropping all three entries keeps the maps from growing with every notification shown;
    // `reason` is not used.
    clickActions_.erase(serverId);
    buttonActions_.erase(serverId);
    activationTokens_.erase(serverId);
  }
}

}  // namespace tolva
