/*
 * Connects WebKit downloads to the core's download events. watchDownload attaches a DownloadWatch
 * to each download as object data, so the watch is freed with the download, and points the
 * destination, progress, failure and finish signals at it. The core chooses the destination. A
 * download marked by the "Save Link As…" action first goes through a native save chooser, which
 * opens at that destination. The watch's failed flag keeps a failure from being reported twice,
 * and keeps the finish that follows a failure from being reported as success.
 */
#include "plugins/webkit_downloads.h"

#include <gtk/gtk.h>

#include <string>

#include "core/debug_log.h"
#include "downloads/downloads_controller.h"
#include "gobject_ptr.h"

namespace tolva {
namespace {

// Set on a download the user asked to place himself.
constexpr const char* kAskWhereKey = "tolva-ask-where";
// Setting this key again on the same download frees the earlier watch through its destroy notify.
constexpr const char* kWatchKey = "tolva-download-watch";

// Holds a copy of the events, the core's id for the download, the flag that silences later
// reports, and a save chooser, if one is open.
struct DownloadWatch {
  WebViewEvents events;
  int id = 0;
  bool failed = false;
  GObjectPtr<GtkNativeDialog> chooser;

  // Destroys a chooser that is still open when the download goes away.
  ~DownloadWatch() {
    if (chooser) gtk_native_dialog_destroy(chooser.get());
  }
};

// "/home/u/Downloads/a.pdf" gives "a.pdf"; a path without a slash is returned whole.
std::string fileNameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/home/u/a.pdf" gives "/home/u", while "/a.pdf" and "a.pdf" both give "/".
std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

void askWhere(WebKitDownload* download, DownloadWatch* watch, const std::string& proposed) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkRoot* root = view ? gtk_widget_get_root(GTK_WIDGET(view)) : nullptr;
  // The chooser is parented only when the view sits in a window.
  watch->chooser = adoptGObject(GTK_NATIVE_DIALOG(gtk_file_chooser_native_new(
      "Save File", GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel")));
  GtkNativeDialog* chooser = watch->chooser.get();
  g_autoptr(GFile) folder = g_file_new_for_path(folderOf(proposed).c_str());
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder, nullptr);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), fileNameOf(proposed).c_str());
  gtk_native_dialog_set_modal(chooser, TRUE);
  // Connected with the download as the object, so the handler goes away when the download is
  // finalized, and it receives the download as its user data.
  g_signal_connect_object(
      chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, WebKitDownload* download) {
        g_autoptr(GFile) file =
            response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)) : nullptr;
        // Cancel, closing the chooser, or a choice with no local path all cancel the download.
        char* path = file ? g_file_get_path(file) : nullptr;
        if (path) {
          // The chooser asked before replacing an existing file.
          webkit_download_set_allow_overwrite(download, TRUE);
          webkit_download_set_destination(download, path);
        } else {
          webkit_download_cancel(download);
        }
        g_free(path);
      }),
      download, G_CONNECT_DEFAULT);
  gtk_native_dialog_show(chooser);
}

// The askWhere flag is set only by the "Save Link As…" action. A missing onDownloadDestination
// counts as a refusal.
gboolean onDecideDestination(WebKitDownload* download, char* suggestedName, DownloadWatch* watch) {
  DownloadStart start{watch->id, suggestedName ? suggestedName : "",
                      g_object_get_data(G_OBJECT(download), kAskWhereKey) != nullptr};
  std::optional<std::string> path =
      watch->events.onDownloadDestination ? watch->events.onDownloadDestination(start) : std::nullopt;
  if (!path) {
    watch->failed = true;  // the core has told the user already
    webkit_download_cancel(download);
    return TRUE;
  }
  // Returning TRUE without a destination yet waits for the chooser.
  if (start.askWhere) askWhere(download, watch, *path);
  else webkit_download_set_destination(download, path->c_str());
  return TRUE;
}

// Forwards the engine's estimated progress, a fraction from 0.0 to 1.0, each time it changes.
void onProgress(WebKitDownload* download, GParamSpec*, DownloadWatch* watch) {
  if (watch->events.onDownloadProgress)
    watch->events.onDownloadProgress(watch->id, webkit_download_get_estimated_progress(download));
}

void onFailed(WebKitDownload*, GError* error, DownloadWatch* watch) {
  if (watch->failed) return;
  watch->failed = true;
  // Cancellation by the user is reported with the fixed reason, and any other error with the
  // engine's message.
  bool cancelled = g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  if (watch->events.onDownloadFailed)
    watch->events.onDownloadFailed(watch->id, cancelled ? std::string(kDownloadCancelledReason) : error->message);
}

void onFinished(WebKitDownload* download, DownloadWatch* watch) {
  // The engine also reports a failed download as finished.
  if (watch->failed) return;
  const char* destination = webkit_download_get_destination(download);
  // An empty string is passed when the engine reports no destination.
  if (watch->events.onDownloadFinished) watch->events.onDownloadFinished(watch->id, destination ? destination : "");
}

}  // namespace

void watchDownload(WebKitDownload* download, const WebViewEvents& events, int id) {
  // The download owns the watch through the destroy notify, so the raw pointer given to each
  // handler stays valid for as long as the download emits signals.
  auto* watch = new DownloadWatch{events, id};
  g_object_set_data_full(G_OBJECT(download), kWatchKey, watch,
                         [](gpointer data) { delete static_cast<DownloadWatch*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), watch);
  g_signal_connect(download, "notify::estimated-progress", G_CALLBACK(onProgress), watch);
  g_signal_connect(download, "failed", G_CALLBACK(onFailed), watch);
  g_signal_connect(download, "finished", G_CALLBACK(onFinished), watch);
}

// Inserts the new item right after the last "Download Linked File" entry. For example, with items
// Open, Open in New Window, Download Linked File and Copy Link, the match at index 2 gives
// position 3. Without that entry nothing is added.
void offerSaveLinkAs(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  if (!webkit_hit_test_result_context_is_link(hit)) return;
  const char* link = webkit_hit_test_result_get_link_uri(hit);
  if (!link) return;
  GList* items = webkit_context_menu_get_items(menu);
  int position = -1;
  int index = 0;
  for (GList* item = items; item; item = item->next, ++index) {
    auto* menuItem = static_cast<WebKitContextMenuItem*>(item->data);
    if (webkit_context_menu_item_get_stock_action(menuItem) == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK)
      position = index + 1;
  }
  if (position < 0) return;
  g_autoptr(GSimpleAction) action = g_simple_action_new("tolva-save-link-as", nullptr);
  struct Target {
    WebKitWebView* view;
    std::string uri;
  };
  // The target is owned by the action and freed with it.
  auto* target = new Target{view, link};
  g_object_set_data_full(G_OBJECT(action), "tolva-target", target, [](gpointer data) { delete static_cast<Target*>(data); });
  // The menu lives no longer than the view, so the view outlives the action's use.
  g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction* action, GVariant*, gpointer) {
                     auto* target = static_cast<Target*>(g_object_get_data(G_OBJECT(action), "tolva-target"));
                     g_autoptr(WebKitDownload) download = webkit_web_view_download_uri(target->view, target->uri.c_str());
                     // The mark makes onDecideDestination open the save chooser for this download.
                     if (download) g_object_set_data(G_OBJECT(download), kAskWhereKey, GINT_TO_POINTER(1));
                   }),
                   nullptr);
  webkit_context_menu_insert(menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), "Save Link As…", nullptr),
                             position);
}

}  // namespace tolva
