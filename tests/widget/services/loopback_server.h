#pragma once
// A plain HTTP server on 127.0.0.1 for the updater's tests, which reach it
// through the fetcher's loopback-http test switch. Header-only, as the widget
// test target compiles only *_test.cc files.

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <map>
#include <string>

namespace tolva {

// Serves fixed bodies by path on 127.0.0.1 and counts the requests.
class LoopbackServer {
 public:
  LoopbackServer() : server_(soup_server_new(nullptr, nullptr)) {
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    soup_server_add_handler(
        server_, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
          auto* server = static_cast<LoopbackServer*>(self);
          ++server->requests[path];
          auto redirect = server->redirects.find(path);
          if (redirect != server->redirects.end()) {
            soup_server_message_set_redirect(message, 302, redirect->second.c_str());
            return;
          }
          auto body = server->bodies.find(path);
          if (body == server->bodies.end()) {
            soup_server_message_set_status(message, 404, nullptr);
            return;
          }
          soup_server_message_set_status(message, 200, nullptr);
          soup_server_message_set_response(message, "application/octet-stream", SOUP_MEMORY_COPY,
                                           body->second.data(), body->second.size());
        },
        this, nullptr);
  }
  ~LoopbackServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::map<std::string, std::string> bodies;
  std::map<std::string, std::string> redirects;
  std::map<std::string, int> requests;

 private:
  SoupServer* server_;
  int port_ = 0;
};

}  // namespace tolva
