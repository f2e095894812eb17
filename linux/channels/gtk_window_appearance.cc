/*
 * Applies the theme channel's dark flag and background to the GTK main window, which it reaches
 * only through a GWeakRef. Each method first takes a strong reference and does nothing once the
 * window is gone. The background is one CSS rule on the window's class. That rule is held in a
 * provider created on first use and registered on the window's display, and the destructor removes
 * it again. weakWindowExists gives other handlers the same weak check as a closure.
 */
#include "channels/gtk_window_appearance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace tolva {
namespace {

// The parsed colour is not clamped; GTK's CSS wants components it can read.
double paintable(double component) { return std::isnan(component) ? 0.0 : std::clamp(component, 0.0, 1.0); }

}  // namespace

std::function<bool()> weakWindowExists(GtkWindow* window) {
  // The shared_ptr lets copies of the returned closure share one weak ref, which is cleared when
  // the last copy is destroyed.
  auto weak = std::shared_ptr<GWeakRef>(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(weak.get(), window);
  return [weak] {
    // g_autoptr drops the strong reference taken by g_weak_ref_get before the function returns.
    g_autoptr(GObject) object = static_cast<GObject*>(g_weak_ref_get(weak.get()));
    return object != nullptr;
  };
}

GtkWindowAppearance::GtkWindowAppearance(GtkWindow* window) {
  g_weak_ref_init(&window_, window);
  gtk_widget_add_css_class(GTK_WIDGET(window), kCssClass);
}

GtkWindowAppearance::~GtkWindowAppearance() {
  if (provider_)
    gtk_style_context_remove_provider_for_display(providerDisplay_.get(), GTK_STYLE_PROVIDER(provider_.get()));
  g_weak_ref_clear(&window_);
}

bool GtkWindowAppearance::exists() const {
  g_autoptr(GObject) window = static_cast<GObject*>(g_weak_ref_get(const_cast<GWeakRef*>(&window_)));
  return window != nullptr;
}

void GtkWindowAppearance::setDark(bool dark) {
  g_autoptr(GtkWidget) window = static_cast<GtkWidget*>(g_weak_ref_get(&window_));
  if (!window) return;
  g_object_set(gtk_settings_get_for_display(gtk_widget_get_display(window)), "gtk-application-prefer-dark-theme",
               gboolean(dark), nullptr);
}

void GtkWindowAppearance::setBackground(const RgbColor& color) {
  g_autoptr(GtkWidget) window = static_cast<GtkWidget*>(g_weak_ref_get(&window_));
  if (!window) return;
  if (!provider_) {
    provider_ = adoptGObject(gtk_css_provider_new());
    // The display is retained so the destructor can remove the provider from the same display,
    // even after the window is gone.
    providerDisplay_ = retainGObject(gtk_widget_get_display(window));
    // The library styles only its own widgets and windows, so this rule is
    // the only one on the main window at the application's priority.
    gtk_style_context_add_provider_for_display(providerDisplay_.get(), GTK_STYLE_PROVIDER(provider_.get()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  GdkRGBA rgba{float(paintable(color.red)), float(paintable(color.green)), float(paintable(color.blue)),
               float(paintable(color.alpha))};
  g_autofree char* colorText = gdk_rgba_to_string(&rgba);
  std::string css = std::string("window.") + kCssClass + " { background-color: " + colorText + "; }";
  gtk_css_provider_load_from_data(provider_.get(), css.c_str(), -1);
}

}  // namespace tolva
