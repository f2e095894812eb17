// Fuzzes the page side of the bridge: any text a page can post goes through
// the relay's origin check and JSON reading, normalizeBridgeArgs and every
// handler, which must always settle with an envelope whose first key is a
// boolean "ok".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "badge/badge_aggregator.h"
#include "bridge/bridge_dispatcher.h"
#include "bridge/js_bridge.h"
#include "core/json.h"
#include "bridge/script_message_relay.h"
#include "bridge/url_launcher.h"
#include "mcp/mcp_installer.h"
#include "notifications/notification_service.h"
#include "theme/native_theme_channel.h"
#include "theme/theme_controller.h"
#include "unit/fakes/fake_badge_backend.h"
#include "unit/mcp/fake_config_fs.h"

namespace {

struct RefusingLauncher : tolva::UrlLauncher {
  tolva::Task<bool> launch(const std::string& uri) override { co_return uri.size() % 2 == 0; }
};

struct QuietWindowTheme : tolva::NativeThemeChannel {
  tolva::Task<void> setTheme(std::string, std::string) override { co_return; }
};

tolva::Task<void> presentNothing(tolva::NotificationRequest) { co_return; }

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tolva::testing::FakeConfigFs fs;
  static tolva::testing_support::RecordingBadgeBackend badgeBackend;
  static tolva::BadgeService badgeService{badgeBackend};
  static tolva::BadgeAggregator badges{badgeService};
  static tolva::NotificationService notifications{presentNothing};
  static tolva::ThemeController theme;
  static QuietWindowTheme windowTheme;
  static tolva::BridgeDispatcher dispatcher{tolva::BridgeServices{
      .urlLauncher = std::make_shared<RefusingLauncher>(),
      .installerFactory =
          [] { return std::make_unique<tolva::McpInstaller>(tolva::ConfigEnv{tolva::ConfigOs::linux, "/h", ""}, fs); },
      .notifications = &notifications,
      .badges = &badges,
      .theme = &theme,
      .nativeTheme = &windowTheme,
  }};
  static tolva::ScriptMessageRelay relay(
      [] { return std::string("https://app.tolva.ai"); },
      [](std::string name, tolva::ValueList arguments) -> tolva::Task<tolva::Value> {
        co_return tolva::Value(co_await dispatcher.dispatch(name, tolva::normalizeBridgeArgs(arguments), "tab-0"));
      });
  if (fs.files.size() > 64) fs.files.clear();
  if (badgeBackend.shown.size() > 64) badgeBackend.shown.clear();

  std::string text(reinterpret_cast<const char*>(data), size);
  // Half the inputs come from a page of another origin, which must be refused.
  bool trusted = size % 2 == 0;
  auto task = relay.handleMessage(text, trusted ? "https://app.tolva.ai/specs" : "https://evil.example/");
  check(task.done());
  auto reply = tolva::parseJson(task.result());
  check(reply && reply->isMap());
  const tolva::Value& envelope = (*reply)["envelope"];
  check(envelope.isMap() && !envelope.asMap().empty());
  check(envelope.asMap().begin()->first == "ok" && envelope.asMap().begin()->second.isBool());
  check(trusted || !envelope.asMap().begin()->second.asBool());

  // The same text as the argument list of each handler.
  if (auto arguments = tolva::parseJson(text); arguments && arguments->isList()) {
    for (const std::string& name : dispatcher.handlerNames()) {
      auto call = dispatcher.dispatch(name, tolva::normalizeBridgeArgs(arguments->asList()), "tab-1");
      check(call.done());
      check(call.result().get("ok").isBool());
    }
  }
  return 0;
}
