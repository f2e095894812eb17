// The smallest GTK 4 + WebKitGTK window that shows a page: one window, one
// web view in the default session, the load started before the window is
// presented. It is the start-up and memory floor of this stack, the anchor
// the client is measured against in startup_memory.py.
//
//   bench_bare_webkit_window URL

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace {

void activate(GtkApplication* application, gpointer url) {
  GtkWidget* window = gtk_application_window_new(application);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  GtkWidget* view = webkit_web_view_new();
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), static_cast<const char*>(url));
  gtk_window_set_child(GTK_WINDOW(window), view);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: %s URL\n", argv[0]);
    return 2;
  }
  GtkApplication* application = gtk_application_new(nullptr, G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application, "activate", G_CALLBACK(activate), argv[1]);
  int status = g_application_run(G_APPLICATION(application), 1, argv);
  g_object_unref(application);
  return status;
}
