/*
 * Fetches update feeds and archives over libsoup. The first address and every redirect target must
 * pass a scheme check, each response has a byte cap, and the session carries I/O timeouts.
 * fetchText and downloadTo both go through the private stream template. It sends the request,
 * checks the status and the declared length, then reads the body in 64 KiB chunks and hands each
 * chunk to a sink that appends it to a string or writes it to a file. send and readChunk turn
 * GIO-style callbacks into awaitable tasks: a heap-allocated completer is passed as user data and
 * freed by the callback. Failures to send or read become UpdateConnectionError; refusals and
 * unusable answers become plain runtime_error.
 */
#include "plugins/updater_soup_fetcher.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace tolva {

namespace {

// Used both as the I/O timeout and as the idle-connection timeout of the session.
constexpr guint kIoTimeoutSeconds = 30;
constexpr gsize kChunkBytes = 64 * 1024;

// Takes the GError, copies its message into the exception and frees it, so the caller must not
// touch the pointer afterwards.
template <class Error = std::runtime_error>
Error errorFrom(GError* error) {
  Error result(error->message);
  g_error_free(error);
  return result;
}

Task<GInputStream*> send(SoupSession* session, SoupMessage* message, GCancellable* cancellable) {
  Completer<GInputStream*> done;
  soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable,
                          [](GObject* source, GAsyncResult* result, gpointer data) {
                            // The unique_ptr deletes the heap completer exactly once, whether the
                            // send completes or fails.
                            std::unique_ptr<Completer<GInputStream*>> completer(static_cast<Completer<GInputStream*>*>(data));
                            GError* error = nullptr;
                            // Any failed send becomes UpdateConnectionError, including one
                            // cancelled by the redirect guard. stream then decides whether a
                            // refused redirect explains it.
                            GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
                            if (stream) completer->complete(stream);
                            else completer->fail(std::make_exception_ptr(errorFrom<UpdateConnectionError>(error)));
                          },
                          new Completer<GInputStream*>(done));
  co_return co_await done.wait();
}

using BytesPtr = std::shared_ptr<GBytes>;

// A zero-length GBytes marks the end of the body. The shared_ptr unrefs the bytes when the last
// holder drops them.
Task<BytesPtr> readChunk(GInputStream* stream, GCancellable* cancellable) {
  Completer<BytesPtr> done;
  g_input_stream_read_bytes_async(stream, kChunkBytes, G_PRIORITY_DEFAULT, cancellable,
                                  [](GObject* source, GAsyncResult* result, gpointer data) {
                                    std::unique_ptr<Completer<BytesPtr>> completer(static_cast<Completer<BytesPtr>*>(data));
                                    GError* error = nullptr;
                                    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
                                    if (bytes) completer->complete(BytesPtr(bytes, g_bytes_unref));
                                    else completer->fail(std::make_exception_ptr(errorFrom<UpdateConnectionError>(error)));
                                  },
                                  new Completer<BytesPtr>(done));
  co_return co_await done.wait();
}

}  // namespace

bool isAllowedUpdateUrl(const std::string& url, bool allowLoopbackHttp) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  std::string scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  if (host.empty()) return false;
  if (scheme == "https") return true;
  return allowLoopbackHttp && scheme == "http" && (host == "127.0.0.1" || host == "localhost");
}

// The same session serves every request of this fetcher. The timeouts bound each wait for the
// network, not the whole transfer.
SoupUpdateFetcher::SoupUpdateFetcher(bool allowLoopbackHttp)
    : allowLoopbackHttp_(allowLoopbackHttp),
      session_(adoptGObject(soup_session_new_with_options("timeout", kIoTimeoutSeconds, "idle-timeout",
                                                          kIoTimeoutSeconds, "user-agent", "Tolva AI updater",
                                                          nullptr))) {}

SoupUpdateFetcher::~SoupUpdateFetcher() {
  // Aborts requests still in flight, so their tasks end with an error rather than calling back
  // into a freed fetcher.
  soup_session_abort(session_.get());
}

template <class Sink>
Task<void> SoupUpdateFetcher::stream(const std::string& url, std::uint64_t maxBytes, Sink sink) {
  // Checked before any network activity; redirects are checked separately below.
  if (!isAllowedUpdateUrl(url, allowLoopbackHttp_)) throw std::runtime_error("refusing a non-https address: " + url);
  SoupMessage* raw = soup_message_new(SOUP_METHOD_GET, url.c_str());
  if (!raw) throw std::runtime_error("not a valid address: " + url);
  GObjectPtr<SoupMessage> message = adoptGObject(raw);
  GObjectPtr<GCancellable> cancellable = adoptGObject(g_cancellable_new());
  // Every redirect is checked before it is followed.
  struct RedirectGuard {
    bool allowLoopbackHttp;
    GCancellable* cancellable;
    // Lets the code below tell a cancellation made by the guard from a real connection failure.
    bool refused = false;
  };
  auto guard = std::make_shared<RedirectGuard>(RedirectGuard{allowLoopbackHttp_, cancellable.get()});
  g_signal_connect_data(
      raw, "restarted",
      G_CALLBACK(+[](SoupMessage* restarted, gpointer data) {
        auto* guard = static_cast<RedirectGuard*>(data);
        gchar* next = g_uri_to_string(soup_message_get_uri(restarted));
        if (!isAllowedUpdateUrl(next, guard->allowLoopbackHttp)) {
          guard->refused = true;
          g_cancellable_cancel(guard->cancellable);
        }
        g_free(next);
      }),
      guard.get(), nullptr, GConnectFlags(0));

  GObjectPtr<GInputStream> body;
  try {
    GInputStream* stream = co_await send(session_.get(), raw, cancellable.get());
    body = adoptGObject(stream);
  } catch (...) {
    // Rethrows only failures the guard did not cause. A refused redirect is reported by the next
    // line instead.
    if (!guard->refused) throw;
  }
  if (guard->refused) throw std::runtime_error("refusing a redirect away from https");
  // Only 200 is accepted. Redirects are followed by libsoup itself, so 3xx codes are not seen
  // here; 206 or 404 throw.
  guint status = soup_message_get_status(raw);
  if (status != SOUP_STATUS_OK) {
    throw std::runtime_error("the server answered " + std::to_string(status) + " for " + url);
  }
  // libsoup yields 0 when the length header is absent, which skips this early check. For example,
  // with a limit of 1000000 bytes, a declared length of 2000000 is refused before any body is
  // read.
  goffset declared = soup_message_headers_get_content_length(soup_message_get_response_headers(raw));
  if (declared > 0 && static_cast<std::uint64_t>(declared) > maxBytes) {
    throw std::runtime_error("the response is larger than the limit of " + std::to_string(maxBytes) + " bytes");
  }
  std::uint64_t total = 0;
  while (true) {
    BytesPtr chunk = co_await readChunk(body.get(), cancellable.get());
    gsize size = 0;
    const void* data = g_bytes_get_data(chunk.get(), &size);
    if (size == 0) break;
    // The running count also covers an absent or false length header. With a limit of 100000, two
    // 65536-byte chunks give 131072, so the request is cancelled and the second chunk never
    // reaches the sink.
    total += size;
    if (total > maxBytes) {
      g_cancellable_cancel(cancellable.get());
      throw std::runtime_error("the response is larger than the limit of " + std::to_string(maxBytes) + " bytes");
    }
    sink(static_cast<const char*>(data), size);
  }
  // The result of closing the stream is ignored; all of the body has been read by then.
  g_input_stream_close(body.get(), nullptr, nullptr);
}

Task<std::string> SoupUpdateFetcher::fetchText(const std::string& url, std::uint64_t maxBytes) {
  std::string text;
  // Named sinks: see LocalNotificationPresenter::ensureInitialized on g++ 12.
  auto append = [&text](const char* data, gsize size) { text.append(data, size); };
  // The whole body stays in memory, so maxBytes also bounds memory use.
  co_await stream(url, maxBytes, append);
  co_return text;
}

Task<void> SoupUpdateFetcher::downloadTo(const std::string& url, const std::string& path, std::uint64_t maxBytes) {
  GError* error = nullptr;
  GObjectPtr<GFile> file = adoptGObject(g_file_new_for_path(path.c_str()));
  // Creates the file, or replaces an existing one, without a backup. G_FILE_CREATE_PRIVATE makes
  // it readable by the current user only.
  GFileOutputStream* raw = g_file_replace(file.get(), nullptr, FALSE, G_FILE_CREATE_PRIVATE, nullptr, &error);
  if (!raw) throw errorFrom(error);
  GObjectPtr<GFileOutputStream> out = adoptGObject(raw);
  std::string writeError;
  // Local writes of 64 KiB chunks are short; writing them synchronously
  // keeps the order simple without holding the download in memory.
  auto write = [&](const char* data, gsize size) {
    // After the first write error, the remaining chunks are still read but dropped. The error is
    // thrown only once the stream has ended.
    if (!writeError.empty()) return;
    GError* failure = nullptr;
    if (!g_output_stream_write_all(G_OUTPUT_STREAM(out.get()), data, size, nullptr, nullptr, &failure)) {
      writeError = failure->message;
      g_error_free(failure);
    }
  };
  co_await stream(url, maxBytes, write);
  if (!writeError.empty()) throw std::runtime_error("cannot write the download: " + writeError);
  // Closing flushes the output, so a write that fails late is still reported.
  if (!g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, &error)) throw errorFrom(error);
}

}  // namespace tolva
