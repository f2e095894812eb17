#include "diagnostics/webview_diagnostics.h"

#include <gtest/gtest.h>

#include "unit/fakes/fake_web_view.h"

namespace tolva {
namespace {

TEST(WebViewDiagnostics, LineFormats) {
  WebViewDiagnostics wv("wv");
  WebViewDiagnostics popup("wv-popup");
  struct Case {
    std::string got, want;
  } cases[] = {
      {wv.formatConsole({"LOG", "ready"}), "[wv] console.LOG: ready"},
      {wv.formatConsole({"ERROR", "a\nb"}), "[wv] console.ERROR: a\nb"},
      {wv.formatHttpError({std::string("https://h/x.png"), false}, {404}), "[wv] HTTP 404 (mainFrame=false) https://h/x.png"},
      {wv.formatError({std::string("https://h/"), true}, {"NETWORK_ERROR_FAILED", "boom"}),
       "[wv] ERROR NETWORK_ERROR_FAILED (mainFrame=true) https://h/ :: boom"},
      {wv.formatError({std::nullopt, false}, {"T", "d"}), "[wv] ERROR T (mainFrame=false) null :: d"},
      {wv.formatLoadStart(std::nullopt), "[wv] loadStart: null"},
      {wv.formatLoadStop(std::string("https://h/specs")), "[wv] loadStop: https://h/specs"},
      {popup.formatTitleChanged(std::string("Sign in")), "[wv-popup] title: Sign in"},
      {popup.formatTitleChanged(std::nullopt), "[wv-popup] title: null"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(WebViewDiagnostics, EventsGoToTheSink) {
  std::vector<std::string> lines;
  WebViewDiagnostics diagnostics("wv", [&](const std::string& line) { lines.push_back(line); });
  testing_support::FakeController controller;
  diagnostics.onLoadStart(controller, std::nullopt);
  diagnostics.onConsoleMessage(controller, {"WARNING", "w"});
  EXPECT_EQ(lines, (std::vector<std::string>{"[wv] loadStart: null", "[wv] console.WARNING: w"}));
}

}  // namespace
}  // namespace tolva
