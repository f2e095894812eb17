// Fuzzes the page side of the bridge: any text a page can post goes through
// the relay's JSON reading, normalizeBridgeArgs and every handler, which
// must always settle with an envelope whose first key is a boolean "ok".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/bridge_dispatcher.h"
#include "bridge/js_bridge.h"
#include "bridge/json_codec.h"
#include "bridge/script_message_relay.h"
#include "bridge/url_launcher.h"
#include "mcp/mcp_installer.h"
#include "unit/mcp/fake_config_fs.h"

namespace {

struct RefusingLauncher : tolva::UrlLauncher {
  tolva::Task<bool> launch(const std::string& uri) override { co_return uri.size() % 2 == 0; }
};

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tolva::testing::FakeConfigFs fs;
  static tolva::BridgeDispatcher dispatcher{tolva::BridgeServices{
      .urlLauncher = std::make_shared<RefusingLauncher>(),
      .installerFactory =
          [] { return std::make_unique<tolva::McpInstaller>(tolva::ConfigEnv{tolva::ConfigOs::linux, "/h", ""}, fs); },
  }};
  static tolva::ScriptMessageRelay relay = [] {
    tolva::ScriptMessageRelay made;
    for (const char* name : tolva::kBridgeHandlerNames) {
      std::string handler = name;
      made.addHandler(handler, [handler](tolva::ValueList arguments) -> tolva::Task<tolva::Value> {
        co_return tolva::Value(
            co_await dispatcher.dispatch(handler, tolva::normalizeBridgeArgs(arguments), "tab-0"));
      });
    }
    return made;
  }();
  if (fs.files.size() > 64) fs.files.clear();

  std::string text(reinterpret_cast<const char*>(data), size);
  auto task = relay.handleMessage(text);
  check(task.done());
  auto reply = tolva::parseJson(task.result());
  check(reply && reply->isMap());
  const tolva::Value& envelope = (*reply)["envelope"];
  check(envelope.isMap() && !envelope.asMap().empty());
  check(envelope.asMap().begin()->first == "ok" && envelope.asMap().begin()->second.isBool());

  // The same text as the argument list of each handler.
  if (auto arguments = tolva::parseJson(text); arguments && arguments->isList()) {
    for (const char* name : tolva::kBridgeHandlerNames) {
      auto call = dispatcher.dispatch(name, tolva::normalizeBridgeArgs(arguments->asList()), "tab-1");
      check(call.done());
      check(call.result().get("ok").isBool());
    }
  }
  return 0;
}
