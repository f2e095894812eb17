/* A weston module for the end-to-end tests: subscribing to its debug stream
 * "close-toplevels" (weston-debug close-toplevels) asks every mapped
 * top-level window to close, as a window's close button in the compositor's
 * own decorations would, and prints one line "closed TITLE" for each.
 *
 * On X11 the tests send WM_DELETE_WINDOW as a window manager does; on
 * Wayland only the compositor can send xdg_toplevel.close, and weston's
 * headless backend has no input device to press anything with. */

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <libweston/weston-log.h>

int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

static void close_toplevels(struct weston_log_subscription *subscription, void *data) {
  struct weston_compositor *compositor = data;
  struct weston_layer *layer;
  wl_list_for_each(layer, &compositor->layer_list, link) {
    struct weston_view *view;
    wl_list_for_each(view, &layer->view_list.link, layer_link.link) {
      if (!weston_surface_is_desktop_surface(view->surface)) continue;
      struct weston_desktop_surface *window = weston_surface_get_desktop_surface(view->surface);
      const char *title = weston_desktop_surface_get_title(window);
      weston_desktop_surface_close(window);
      weston_log_subscription_printf(subscription, "closed %s\n", title ? title : "");
    }
  }
  weston_log_subscription_complete(subscription);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
  (void)argc;
  (void)argv;
  return weston_compositor_add_log_scope(compositor, "close-toplevels", "Asks every top-level window to close\n",
                                         close_toplevels, NULL, compositor)
             ? 0
             : -1;
}
