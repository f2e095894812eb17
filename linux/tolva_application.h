#pragma once
// The program's Gtk::Application. Each activation and each open (the first
// launch's, and every later launch's forwarded over D-Bus) comes with
// platform data; the activation token in it lets the window come forward
// (window_activation.h).

#include <gtkmm/application.h>

#include <string>

namespace tolva {

class TolvaApplication : public Gtk::Application {
 public:
  static Glib::RefPtr<TolvaApplication> create();

  // The token of the activation or open being emitted; empty outside one,
  // or when the launcher gave none.
  const std::string& activationToken() const { return activationToken_; }

 protected:
  TolvaApplication();
  void before_emit_vfunc(const Glib::VariantBase& platformData) override;
  void after_emit_vfunc(const Glib::VariantBase& platformData) override;

 private:
  std::string activationToken_;
};

}  // namespace tolva
