#pragma once
// HTTPS fetching for the updater over libsoup 3: bounded in size and time,
// and refusing anything but https (a redirect to http included). Tests may
// allow plain http to the loopback interface.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/task.h"
#include "gobject_ptr.h"

typedef struct _SoupSession SoupSession;

namespace tolva {

// The server could not be reached or the connection broke off, as opposed to
// a server that answered with something unusable. Users can act on the
// first (check the network), not on the second.
struct UpdateConnectionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class UpdateFetcher {
 public:
  virtual ~UpdateFetcher() = default;
  // The body of `url`; throws when it is larger than `maxBytes`, and
  // UpdateConnectionError when the server cannot be reached.
  virtual Task<std::string> fetchText(const std::string& url, std::uint64_t maxBytes) = 0;
  // Streams `url` into the file `path`; throws (leaving a partial file for
  // the caller to delete) when it is larger than `maxBytes`.
  virtual Task<void> downloadTo(const std::string& url, const std::string& path, std::uint64_t maxBytes) = 0;
};

// Whether `url` may be fetched: https, or http to 127.0.0.1/localhost when
// `allowLoopbackHttp`.
bool isAllowedUpdateUrl(const std::string& url, bool allowLoopbackHttp);

class SoupUpdateFetcher : public UpdateFetcher {
 public:
  explicit SoupUpdateFetcher(bool allowLoopbackHttp = false);
  ~SoupUpdateFetcher() override;
  SoupUpdateFetcher(const SoupUpdateFetcher&) = delete;
  SoupUpdateFetcher& operator=(const SoupUpdateFetcher&) = delete;

  Task<std::string> fetchText(const std::string& url, std::uint64_t maxBytes) override;
  Task<void> downloadTo(const std::string& url, const std::string& path, std::uint64_t maxBytes) override;

 private:
  template <class Sink>
  Task<void> stream(const std::string& url, std::uint64_t maxBytes, Sink sink);

  bool allowLoopbackHttp_;
  GObjectPtr<SoupSession> session_;
};

}  // namespace tolva
