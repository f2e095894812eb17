#pragma once
// The program's Gtk::Application, which carries the launcher's activation
// token (window_activation.h) to where the window is presented.
//
// A later launch hands its token to the running instance in the platform
// data of its activation or open: GTK 4.8 sends the X11 startup id there
// ("desktop-startup-id"), and this class adds the Wayland launcher's
// XDG_ACTIVATION_TOKEN ("activation-token"), which GTK 4.8 does not know.
// The first launch's own activation has no platform data: its token is the
// launch token. Remove the "activation-token" part once GTK sends it
// itself (4.10 and later).

#include <gtkmm/application.h>

#include <string>
#include <utility>

namespace tolva {

class TolvaApplication : public Gtk::Application {
 public:
  // `launchToken`: this launch's XDG_ACTIVATION_TOKEN, or empty.
  static Glib::RefPtr<TolvaApplication> create(std::string launchToken);

  // The token for presenting the window in the activation or open being
  // emitted: the first launch's own, or the one a later launch sent.
  // Empty when there is none or it was taken already.
  std::string takeActivationToken() { return std::exchange(activationToken_, {}); }

 protected:
  explicit TolvaApplication(std::string launchToken);
  void before_emit_vfunc(const Glib::VariantBase& platformData) override;
  void after_emit_vfunc(const Glib::VariantBase& platformData) override;

 private:
  static void addPlatformData(GApplication* application, GVariantBuilder* builder);

  std::string launchToken_;
  std::string activationToken_;
};

}  // namespace tolva
