/*
 * Checks the server base URL dialog against a ServerConfig backed by in-memory preferences whose
 * writes can be held open. SetUp opens the dialog through showServerBaseDialog and keeps the
 * returned task; the dialog is found by scanning the visible toplevels, and the task finishing
 * counts as the dialog closing. The tests cover presets that only fill the field, saving that
 * applies and persists with one reload, and trimmed input equal to the current base changing
 * nothing. They also cover address validation, closing only after the write, dismissal by a press
 * outside, and reuse of a dialog already open.
 */
#include "gtk/server_base_dialog.h"

#include <gtest/gtest.h>

#include <map>

#include "settings/server_base_check.h"
#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

using testing::click;
using testing::runUntil;

// Keeps values in a map. setString counts a write at once but stores the value only after
// pendingWrite has been awaited, so a test can hold a save in flight.
class MemoryPreferences : public PreferencesStore {
 public:
  std::optional<std::string> getString(const std::string& key) const override {
    auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
  }
  Task<void> setString(const std::string& key, const std::string& value) override {
    ++writes;
    // A test that swaps in a fresh Completer keeps both the write and the stored value pending
    // until it completes that Completer.
    co_await pendingWrite.wait();
    values[key] = value;
  }
  std::map<std::string, std::string> values;
  int writes = 0;
  Completer<bool> pendingWrite;
};

class ServerBaseDialogTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  void SetUp() override {
    // Completing the write up front lets saves in most tests finish without waiting.
    preferences.pendingWrite.complete(true);
    // reloads counts each notification from config, which is the reload the tests expect after a
    // save.
    listener = ScopedListener(config, [this] { ++reloads; });
    parent.present();
    shown = std::make_unique<Task<void>>(showServerBaseDialog(parent, config));
    ASSERT_TRUE(runUntil([this] { return dialog() != nullptr; }));
  }
  void TearDown() override {
    if (auto* open = dialog()) open->close();
    // After closing, waits for the show task to finish and then pumps events, so the dialog is
    // gone before the next test.
    runUntil([this] { return shown->done(); });
    testing::pumpEvents();
  }
  ServerBaseDialog* dialog() {
    for (auto* window : Gtk::Window::list_toplevels())
      if (auto* found = dynamic_cast<ServerBaseDialog*>(window); found && found->get_visible()) return found;
    return nullptr;
  }
  bool closed() { return runUntil([this] { return shown->done(); }); }

  // Members are destroyed in reverse order, so the listener goes before config, and config before
  // the preferences it uses.
  MemoryPreferences preferences;
  // With no base given and nothing stored, the base reads as kProductionServerBase, as the tests
  // below expect.
  ServerConfig config{std::nullopt, preferences};
  ScopedListener listener;
  int reloads = 0;
  Gtk::Window parent;
  std::unique_ptr<Task<void>> shown;
};

TEST_F(ServerBaseDialogTest, ShowsTheCurrentBaseWithTheProductionHint) {
  EXPECT_EQ(dialog()->get_title(), "Server base URL");
  EXPECT_EQ(dialog()->entry().get_text(), kProductionServerBase);
  EXPECT_EQ(dialog()->entry().get_placeholder_text(), kProductionServerBase);
  EXPECT_TRUE(dialog()->saveButton().has_css_class("suggested-action"));
}

TEST_F(ServerBaseDialogTest, PresetThenCancelChangesNothing) {
  click(dialog()->stagingButton());
  EXPECT_EQ(dialog()->entry().get_text(), kStagingServerBase);
  // Until Save is pressed the config keeps its base; a preset button only sets the entry text.
  EXPECT_EQ(config.baseUrl(), kProductionServerBase);  // presets only fill the field
  click(dialog()->cancelButton());
  ASSERT_TRUE(closed());
  EXPECT_EQ(config.baseUrl(), kProductionServerBase);
  EXPECT_EQ(reloads, 0);
}

TEST_F(ServerBaseDialogTest, PresetThenSaveAppliesAndPersists) {
  click(dialog()->stagingButton());
  click(dialog()->productionButton());
  click(dialog()->stagingButton());
  click(dialog()->saveButton());
  ASSERT_TRUE(closed());
  EXPECT_EQ(config.baseUrl(), kStagingServerBase);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(preferences.values[kServerBaseUrlKey], kStagingServerBase);
}

TEST_F(ServerBaseDialogTest, ReturnWithTheCurrentBaseAndSpacesClosesWithoutReloading) {
  // Surrounding spaces are trimmed, so text equal to the current base counts as no change: the
  // dialog closes with no write and no reload.
  dialog()->entry().set_text(std::string("  ") + kProductionServerBase + "  ");
  g_signal_emit_by_name(dialog()->entry().gobj(), "activate");
  ASSERT_TRUE(closed());
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(preferences.writes, 0);
}

TEST_F(ServerBaseDialogTest, OnlyAWebAddressWithAHostCanBeSaved) {
  EXPECT_FALSE(dialog()->problemLabel().get_visible());
  // Each text fails differently: blank, no scheme, a scheme that is not a web one, and no host.
  // The label must show exactly what serverBaseProblem returns for the same text.
  for (const char* text : {"   ", "app.tolva.ai", "ftp://app.tolva.ai", "https://"}) {
    dialog()->entry().set_text(text);
    EXPECT_FALSE(dialog()->saveButton().get_sensitive()) << text;
    EXPECT_TRUE(dialog()->problemLabel().get_visible()) << text;
    EXPECT_EQ(std::string(dialog()->problemLabel().get_text()), *serverBaseProblem(text)) << text;
    // Return and a Save that slipped through change nothing either.
    g_signal_emit_by_name(dialog()->entry().gobj(), "activate");
    click(dialog()->saveButton());
    testing::pumpEvents();
    EXPECT_NE(dialog(), nullptr) << text;
  }
  EXPECT_EQ(config.baseUrl(), kProductionServerBase);
  EXPECT_EQ(preferences.writes, 0);

  dialog()->entry().set_text("http://localhost:8080");
  EXPECT_TRUE(dialog()->saveButton().get_sensitive());
  EXPECT_FALSE(dialog()->problemLabel().get_visible());
  click(dialog()->saveButton());
  ASSERT_TRUE(closed());
  EXPECT_EQ(config.baseUrl(), "http://localhost:8080");
}

TEST_F(ServerBaseDialogTest, ClosesOnlyAfterTheUpdateHasBeenWritten) {
  // A fresh, unfinished Completer holds the write open. The reload has already happened after the
  // click, but the dialog stays open until the write completes.
  preferences.pendingWrite = Completer<bool>();
  dialog()->entry().set_text("https://example.org");
  click(dialog()->saveButton());
  testing::pumpEvents();
  EXPECT_EQ(reloads, 1);
  EXPECT_NE(dialog(), nullptr);
  preferences.pendingWrite.complete(true);
  ASSERT_TRUE(closed());
}

TEST_F(ServerBaseDialogTest, APressOnTheWindowBehindDismissesIt) {
  dialog()->entry().set_text("https://example.org");
  // A press outside dismisses the dialog like Cancel, and the typed address is not applied.
  dialog()->pressOutside();
  ASSERT_TRUE(closed());
  EXPECT_EQ(config.baseUrl(), kProductionServerBase);
}

TEST_F(ServerBaseDialogTest, AskingAgainReusesTheOpenDialog) {
  ServerBaseDialog* first = dialog();
  // With a dialog already open, a second call returns a task that is already done and opens no
  // second dialog.
  auto again = showServerBaseDialog(parent, config);
  EXPECT_TRUE(again.done());
  int open = 0;
  for (auto* window : Gtk::Window::list_toplevels())
    if (dynamic_cast<ServerBaseDialog*>(window) && window->get_visible()) ++open;
  EXPECT_EQ(open, 1);
  EXPECT_EQ(dialog(), first);
}

}  // namespace
}  // namespace tolva
