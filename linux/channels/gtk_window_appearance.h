#pragma once
// WindowAppearance for the GTK main window. It holds the window weakly, so
// the theme channel never keeps a destroyed window alive or touches it.

#include <gtk/gtk.h>

#include <functional>

#include "channels/window_appearance.h"
#include "gobject_ptr.h"

namespace tolva {

class GtkWindowAppearance : public WindowAppearance {
 public:
  // Adds kCssClass to the window, which the background rule selects.
  explicit GtkWindowAppearance(GtkWindow* window);
  ~GtkWindowAppearance() override;
  GtkWindowAppearance(const GtkWindowAppearance&) = delete;
  GtkWindowAppearance& operator=(const GtkWindowAppearance&) = delete;

  bool exists() const override;
  // The display's dark variant (gtk-application-prefer-dark-theme). The
  // program has one window, so the display-wide setting is the window's.
  void setDark(bool dark) override;
  // Paints the window's own background, under the library's surfaces.
  void setBackground(const RgbColor& color) override;

  static constexpr const char* kCssClass = "tolva-main-window";

 private:
  GWeakRef window_;
  GObjectPtr<GtkCssProvider> provider_;
  GObjectPtr<GdkDisplay> providerDisplay_;
};

// Whether `window` still exists, asked later without keeping it alive; for
// handlers that only need to know that, such as the system theme's.
std::function<bool()> weakWindowExists(GtkWindow* window);

}  // namespace tolva
