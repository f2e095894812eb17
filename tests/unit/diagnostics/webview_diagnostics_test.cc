/*
 * Checks the line formats of WebViewDiagnostics. Each line starts with the constructor's tag in
 * brackets. Control characters from the page are written as escapes, so page text cannot begin a
 * forged line of its own, while tabs and UTF-8 pass through. Logged URLs lose their query and
 * fragment. Lines over kMaxDiagnosticLineBytes are cut at a character boundary and end with an
 * ellipsis and (cut). Events reach the sink given at construction.
 */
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
      // A page's line break cannot start a line of its own.
      {wv.formatConsole({"ERROR", "a\n[tray] forged\r\x1b[2Kb\tc"}), "[wv] console.ERROR: a\\n[tray] forged\\r\\x1B[2Kb\tc"},
      {wv.formatConsole({"LOG\n[x]", "\xC3\xA9t\xC3\xA9"}), "[wv] console.LOG\\n[x]: \xC3\xA9t\xC3\xA9"},
      {wv.formatHttpError({std::string("https://h/x.png"), false}, {404}), "[wv] HTTP 404 (mainFrame=false) https://h/x.png"},
      {wv.formatError({std::string("https://h/"), true}, {"NETWORK_ERROR_FAILED", "boom"}),
       "[wv] ERROR NETWORK_ERROR_FAILED (mainFrame=true) https://h/ :: boom"},
      {wv.formatError({std::nullopt, false}, {"T", "d"}), "[wv] ERROR T (mainFrame=false) null :: d"},
      {wv.formatLoadStart(std::nullopt), "[wv] loadStart: null"},
      {wv.formatLoadStop(std::string("https://h/specs")), "[wv] loadStop: https://h/specs"},
      // Tokens travel in queries and fragments; neither reaches the log.
      {wv.formatLoadStart(std::string("https://h/cb?code=secret#access_token=t")), "[wv] loadStart: https://h/cb"},
      {wv.formatLoadStop(std::string("https://h/#t")), "[wv] loadStop: https://h/"},
      {wv.formatHttpError({std::string("https://h/a?k=v"), true}, {500}), "[wv] HTTP 500 (mainFrame=true) https://h/a"},
      {wv.formatError({std::string("https://h/b#f"), true}, {"T", "d\ne"}), "[wv] ERROR T (mainFrame=true) https://h/b :: d\\ne"},
      {popup.formatTitleChanged(std::string("a\nb")), "[wv-popup] title: a\\nb"},
      {popup.formatTitleChanged(std::string("Sign in")), "[wv-popup] title: Sign in"},
      {popup.formatTitleChanged(std::nullopt), "[wv-popup] title: null"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(WebViewDiagnostics, LongLinesAreCutWithAMark) {
  WebViewDiagnostics wv("wv");
  const std::string huge(8 << 20, 'x');
  const std::string console = wv.formatConsole({"LOG", huge});
  // A cut line fills the limit exactly, the marker included.
  EXPECT_EQ(console.size(), kMaxDiagnosticLineBytes);
  EXPECT_TRUE(console.starts_with("[wv] console.LOG: xxx"));
  EXPECT_TRUE(console.ends_with("x\xE2\x80\xA6 (cut)"));
  EXPECT_LE(wv.formatLoadStart("https://h/" + huge).size(), kMaxDiagnosticLineBytes);

  // Escapes count towards the limit, and a cut never splits a character.
  const std::string controls(kMaxDiagnosticLineBytes, '\n');
  // Each newline becomes the two bytes \n, so the message doubles before the cut and is still
  // trimmed to exactly the limit.
  EXPECT_EQ(wv.formatConsole({"LOG", controls}).size(), kMaxDiagnosticLineBytes);
  std::string accents;
  // Every é is two bytes, so a cut at an odd offset would split one; the test expects a whole é
  // before the marker.
  for (std::size_t i = 0; i < kMaxDiagnosticLineBytes; ++i) accents += "\xC3\xA9";
  const std::string cut = wv.formatConsole({"LOG", accents});
  EXPECT_LE(cut.size(), kMaxDiagnosticLineBytes);
  EXPECT_TRUE(cut.ends_with("\xC3\xA9\xE2\x80\xA6 (cut)"));

  // A line that just fits is left whole.
  const std::string prefix = "[wv] console.LOG: ";
  // With the 18-byte prefix this lands exactly on the limit, which must not add the marker.
  const std::string fits(kMaxDiagnosticLineBytes - prefix.size(), 'y');
  EXPECT_EQ(wv.formatConsole({"LOG", fits}), prefix + fits);
}

TEST(WebViewDiagnostics, EventsGoToTheSink) {
  std::vector<std::string> lines;
  WebViewDiagnostics diagnostics("wv", [&](const std::string& line) { lines.push_back(line); });
  testing_support::FakeController controller;
  // Each event writes one formatted line to the sink, in call order.
  diagnostics.onLoadStart(controller, std::nullopt);
  diagnostics.onConsoleMessage(controller, {"WARNING", "w"});
  EXPECT_EQ(lines, (std::vector<std::string>{"[wv] loadStart: null", "[wv] console.WARNING: w"}));
}

}  // namespace
}  // namespace tolva
