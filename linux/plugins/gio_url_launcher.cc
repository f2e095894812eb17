/*
 * Opens a URI with the desktop's default handler and turns GIO's callback into a task. A heap copy
 * of the completer travels as the callback data, and onLaunched completes that copy and then
 * deletes it.
 */
#include "plugins/gio_url_launcher.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include "gobject_ptr.h"

namespace tolva {

namespace {

void onLaunched(GObject*, GAsyncResult* result, gpointer data) {
  auto* completer = static_cast<Completer<bool>*>(data);
  GError* error = nullptr;
  gboolean launched = g_app_info_launch_default_for_uri_finish(result, &error);
  // The error's details are dropped, so the caller learns only whether the launch succeeded.
  if (error) g_error_free(error);
  completer->complete(launched != FALSE);
  delete completer;
}

}  // namespace

Task<bool> GioUrlLauncher::launch(const std::string& uri) {
  Completer<bool> completer;
  // A display's launch context lets the launched browser take the focus
  // (startup notification / activation token).
  {
    GObjectPtr<GdkAppLaunchContext> context;
    if (GdkDisplay* display = gdk_display_get_default())
      context = adoptGObject(gdk_display_get_app_launch_context(display));
    // With no display the context stays null and the launch runs without one.
    g_app_info_launch_default_for_uri_async(uri.c_str(), G_APP_LAUNCH_CONTEXT(context.get()), nullptr, onLaunched,
                                            new Completer<bool>(completer));
  }
  co_return co_await completer.wait();
}

}  // namespace tolva
