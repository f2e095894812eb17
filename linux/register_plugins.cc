#include "register_plugins.h"

#include "plugins/keyfile_preferences_store.h"
#include "plugins/webkit_web_view_plugin.h"

namespace tolva {

void registerPlugins(PluginRegistry& registry) {
  registry.webViews = std::make_shared<WebKitWebViewPlugin>(defaultWebDataDirectory(), defaultWebCacheDirectory());
  registry.preferences = std::make_shared<KeyFilePreferencesPlugin>(defaultPreferencesPath());
}

}  // namespace tolva
