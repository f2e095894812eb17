#pragma once
// Bringing the main window forward with the desktop's activation token.
//
// A window may take the focus from another application only when the user
// asked for it, and the desktop proves that with a token handed along with
// the user's action: a launcher's startup notification id on X11 (ending
// in "_TIME<server time>"), an xdg-activation token on Wayland. The tokens
// reach the program with a second launch (GApplication's platform data),
// a notification click (the notification server's ActivationToken signal)
// or a tray activation (the host's ProvideXdgActivationToken call).

#include <gio/gio.h>
#include <gtkmm/window.h>

#include <string>

namespace tolva {

// Shows, raises and focuses `window`. With a token the compositor or window
// manager lets it take the focus; without one it may only mark the window
// as wanting attention.
void presentWindow(Gtk::Window& window, const std::string& activationToken);

// The token in an activation's platform data: "activation-token" (what
// newer GTK and GLib send), else "desktop-startup-id"; empty when neither
// is a non-empty string.
std::string activationTokenFrom(GVariant* platformData);

// The X server time in an X11 startup notification id ("..._TIME1234"),
// or 0 (GDK_CURRENT_TIME) when it has none.
guint32 startupIdTimestamp(const std::string& startupId);

// The token a launcher on Wayland hands in XDG_ACTIVATION_TOKEN, taken out
// of the environment so that the program's children (the web processes, the
// handlers of opened links) do not take the launch as theirs; empty when
// there is none. GTK 4.8 reads only DESKTOP_STARTUP_ID, and does that
// itself, when its library loads.
std::string takeActivationTokenFromEnvironment();

}  // namespace tolva
