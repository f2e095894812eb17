#pragma once

#include "gtk/plugin_registry.h"

namespace tolva {

// Registers the Linux implementation of each platform plug-in kind.
void registerPlugins(PluginRegistry& registry);

}  // namespace tolva
