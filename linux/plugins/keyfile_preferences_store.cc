#include "plugins/keyfile_preferences_store.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <stdexcept>

#include "core/debug_log.h"
#include "gobject_ptr.h"
#include "mcp/config_fs.h"

namespace tolva {
namespace {

constexpr const char* kGroup = "preferences";
// The file holds a handful of short keys; anything far larger is damage.
constexpr std::size_t kMaxPreferencesBytes = std::size_t(1) << 20;

struct GErrorHolder {
  GError* error = nullptr;
  ~GErrorHolder() { g_clear_error(&error); }
  std::string message() const { return error ? error->message : "unknown error"; }
};

}  // namespace

std::string defaultPreferencesPath() {
  gchar* path = g_build_filename(g_get_user_config_dir(), "tolva", "preferences.ini", nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

KeyFilePreferencesStore::KeyFilePreferencesStore(std::string path) : path_(std::move(path)), keyFile_(g_key_file_new()) {
  load();
}

KeyFilePreferencesStore::~KeyFilePreferencesStore() { g_key_file_free(keyFile_); }

void KeyFilePreferencesStore::load() {
  // Read without blocking and only from a regular file: a FIFO or a device
  // at the path must not stall start-up.
  std::string problem;
  try {
    FileRead read = readRegularFile(path_, kMaxPreferencesBytes);
    if (!read.stamp.exists) return;
    GErrorHolder failure;
    if (g_key_file_load_from_data(keyFile_, read.text.data(), read.text.size(), G_KEY_FILE_KEEP_COMMENTS,
                                  &failure.error))
      return;
    problem = failure.message();
  } catch (const std::exception& error) {
    problem = error.what();
  }
  // A damaged or unreadable file must not stop the application. Start from
  // the defaults, and keep the bad file aside instead of overwriting it.
  g_key_file_free(keyFile_);
  keyFile_ = g_key_file_new();
  std::string aside = path_ + ".corrupt";
  bool regularFile = g_file_test(path_.c_str(), G_FILE_TEST_IS_REGULAR);
  if (regularFile && g_rename(path_.c_str(), aside.c_str()) == 0) {
    debugPrint("[preferences] could not read " + path_ + " (" + problem + "); moved it to " + aside +
               " and using defaults");
  } else {
    debugPrint("[preferences] could not read " + path_ + " (" + problem + "); using defaults");
  }
}

std::optional<std::string> KeyFilePreferencesStore::getString(const std::string& key) const {
  gchar* value = g_key_file_get_string(keyFile_, kGroup, key.c_str(), nullptr);
  if (!value) return std::nullopt;
  std::string result = value;
  g_free(value);
  return result;
}

Task<void> KeyFilePreferencesStore::setString(const std::string& key, const std::string& value) {
  g_key_file_set_string(keyFile_, kGroup, key.c_str(), value.c_str());
  // One write at a time, each of the whole file as it is when it starts:
  // two writes in flight may finish in either order, and an older copy of
  // the file must never replace a newer one.
  while (writing_) {
    Completer<bool> turn;
    waiting_.push_back(turn);
    co_await turn.wait();
  }
  writing_ = true;
  std::exception_ptr failure;
  try {
    co_await writeFile();
  } catch (...) {
    failure = std::current_exception();
  }
  writing_ = false;
  if (!waiting_.empty()) {
    Completer<bool> next = waiting_.front();
    waiting_.pop_front();
    next.complete(true);
  }
  if (failure) std::rethrow_exception(failure);
}

Task<void> KeyFilePreferencesStore::writeFile() {
  gsize length = 0;
  gchar* data = g_key_file_to_data(keyFile_, &length, nullptr);
  GBytes* bytes = g_bytes_new_take(data, length);

  gchar* folder = g_path_get_dirname(path_.c_str());
  int made = g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  if (made != 0) {
    g_bytes_unref(bytes);
    throw std::runtime_error("cannot create the folder of " + path_);
  }

  // Replaces the file through a temporary file and a rename, off the main
  // thread inside GIO, so a crash never leaves half a file.
  Completer<bool> written;
  GObjectPtr<GFile> file = adoptGObject(g_file_new_for_path(path_.c_str()));
  auto* pending = new Completer<bool>(written);
  g_file_replace_contents_bytes_async(
      file.get(), bytes, nullptr, FALSE, G_FILE_CREATE_PRIVATE, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Completer<bool>> completer(static_cast<Completer<bool>*>(data));
        GErrorHolder failure;
        if (g_file_replace_contents_finish(G_FILE(source), result, nullptr, &failure.error)) {
          completer->complete(true);
        } else {
          completer->fail(std::make_exception_ptr(std::runtime_error(failure.message())));
        }
      },
      pending);
  g_bytes_unref(bytes);
  co_await written.wait();
}

Task<PreferencesStore*> KeyFilePreferencesPlugin::instance() {
  if (!store_) store_ = std::make_unique<KeyFilePreferencesStore>(path_);
  co_return store_.get();
}

}  // namespace tolva
