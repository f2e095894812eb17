#include "gtk/tolva_clients_app.h"

#include <gtkmm/stylecontext.h>

#include "theme/gtk/theme_css.h"

namespace tolva {

TolvaClientsApp::TolvaClientsApp(Gtk::Window& window, Gtk::Box& contentArea, ServerConfig& config,
                                 McpEntryActions& entryActions, BinaryMessenger& messenger, PluginRegistry& plugins,
                                 std::function<void()> startTray)
    : window_(window), contentArea_(contentArea), css_(Gtk::CssProvider::create()) {
  window_.set_title("Tolva AI");
  Gtk::StyleContext::add_provider_for_display(window_.get_display(), css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  themeListener_ = ScopedListener(theme_, [this] { applyTheme(); });
  // The page first: it starts the home tab's load. The style sheet is
  // parsed after that and is in place long before the first frame.
  page_ = std::make_unique<WebShellPage>(window_, config, theme_, entryActions, messenger, plugins,
                                         std::move(startTray));
  applyTheme();
  page_->set_hexpand(true);
  page_->set_vexpand(true);
  contentArea_.append(*page_);
}

TolvaClientsApp::~TolvaClientsApp() {
  if (page_) contentArea_.remove(*page_);
}

// Restyles the library's widgets only; the window's dark variant and
// background are the runner's, asked for over the theme channel.
void TolvaClientsApp::applyTheme() { css_->load_from_data(themeCss(themeData(theme_.mode()))); }

}  // namespace tolva
