#include "bridge/bridge_dispatcher.h"

#include <glib.h>

#include <exception>
#include <stdexcept>

#include "badge/set_badge_handler.h"
#include "bridge/url_launcher.h"
#include "core/text.h"
#include "mcp/mcp_indicator.h"
#include "mcp/mcp_installer.h"
#include "notifications/notification_service.h"
#include "theme/set_theme_handler.h"

namespace tolva {

namespace {

// The scheme of a URI reference, in lower case, or empty when the text does
// not parse or has none; GLib's parser refuses texts without one.
std::string schemeOf(const std::string& text) {
  GUri* uri = g_uri_parse(text.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr);
  if (!uri) return "";
  const char* scheme = g_uri_get_scheme(uri);
  std::string lower = scheme ? scheme : "";
  for (char& c : lower) c = char(g_ascii_tolower(c));
  g_uri_unref(uri);
  return lower;
}

// What "openExternal" hands to the desktop. Web pages and mail only: the
// desktop's handlers for other schemes (file: above all) can open local
// files or start local programs on a page's word.
bool isExternalScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// The service behind a handler; thrown, so the envelope names the handler.
template <class Service>
Service& available(Service* service, const char* what) {
  if (!service) throw std::runtime_error(std::string(what) + " is not available");
  return *service;
}

}  // namespace

BridgeDispatcher::BridgeDispatcher(BridgeServices services)
    : services_(std::move(services)), indicator_(std::make_unique<McpIndicatorController>()) {
  if (!services_.installerFactory) services_.installerFactory = [] { return std::make_unique<McpInstaller>(); };

  // The table, in order. The MCP handlers and "setMcpStatus" finish without
  // waiting, so their file work never interleaves with another call's. Only
  // "setBadge" reads the tab identifier.
  handlers_ = {
      {"installMcp", [this](const ValueMap& arguments, const std::string&) {
         return readyTask(_installMcp(arguments));
       }},
      {"removeMcp", [this](const ValueMap& arguments, const std::string&) {
         return readyTask(_removeMcp(arguments));
       }},
      {"mcpStatus", [this](const ValueMap& arguments, const std::string&) {
         return readyTask(_mcpStatus(arguments));
       }},
      {"setMcpStatus", [this](const ValueMap& arguments, const std::string&) {
         return readyTask(_setMcpStatus(arguments));
       }},
      {"showNotification", [this](const ValueMap& arguments, const std::string&) {
         return showNotificationHandler(available(services_.notifications, "the notification service"), arguments);
       }},
      {"setBadge", [this](const ValueMap& arguments, const std::string& tabId) {
         return setBadgeHandler(available(services_.badges, "the badge service"), arguments, tabId);
       }},
      {"openExternal", [this](const ValueMap& arguments, const std::string&) {
         return _openExternal(arguments);
       }},
      {"setTheme", [this](const ValueMap& arguments, const std::string&) {
         ThemeController& theme = available(services_.theme, "the theme controller");
         return setThemeHandler(theme, available(services_.nativeTheme, "the window theme channel"), arguments);
       }},
  };
}

BridgeDispatcher::~BridgeDispatcher() = default;

std::vector<std::string> BridgeDispatcher::handlerNames() const {
  std::vector<std::string> names;
  for (const auto& entry : handlers_) names.push_back(entry.first);
  return names;
}

Task<ValueMap> BridgeDispatcher::dispatch(std::string name, ValueMap arguments, std::string tabId) {
  BridgeHandler handler;
  for (const auto& entry : handlers_) {
    if (entry.first == name) {
      handler = entry.second;
      break;
    }
  }
  if (!handler) co_return _err("unknown handler: " + name);
  std::string failure;
  try {
    co_return co_await handler(arguments, tabId);
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown error";
  }
  co_return _err(name + " failed: " + failure);
}

ValueMap BridgeDispatcher::_err(const std::string& message) { return ValueMap{{"ok", false}, {"error", message}}; }

Task<ValueMap> BridgeDispatcher::_openExternal(ValueMap arguments) {
  const Value& url = arguments.get("url");
  std::string raw = url.isString() ? url.asString() : "";
  std::string uri = trimWhitespace(raw);
  if (uri.empty()) co_return _err("openExternal requires a non-empty \"url\"");
  const std::string scheme = schemeOf(uri);
  if (scheme.empty()) co_return _err("openExternal could not parse \"url\": " + raw);
  if (!isExternalScheme(scheme))
    co_return _err("openExternal only opens http, https and mailto URLs, not " + scheme + ": " + raw);
  // Keeps the launcher alive across the wait even if the services change.
  std::shared_ptr<UrlLauncher> launcher = services_.urlLauncher;
  bool launched = launcher ? co_await launcher->launch(uri) : false;
  if (!launched) co_return _err("openExternal: platform refused to launch " + raw);
  co_return ValueMap{{"ok", true}};
}

ValueMap BridgeDispatcher::_setMcpStatus(const ValueMap& arguments) {
  const Value& kind = arguments.get("kind");
  if (kind.isString() && kind.asString() == "none") {
    indicator_->clear();
    return ValueMap{{"ok", true}};
  }
  std::optional<McpIndicator> indicator = McpIndicator::tryParse(arguments);
  if (!indicator) return _err("setMcpStatus requires {kind, label, visibility}");
  indicator_->set(std::move(*indicator));
  return ValueMap{{"ok", true}};
}

}  // namespace tolva
