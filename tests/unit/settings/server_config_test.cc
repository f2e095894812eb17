/*
 * Tests how ServerConfig chooses its base URL, builds its home URL from it, and how update()
 * filters, trims, notifies and saves a new base. The local load helper turns the task from
 * ServerConfig::load over a fake preferences store into a config object, while other tests build
 * configs directly from an optional base and the store. A ScopedListener counts notifications. The
 * fake store's write counter and failWrites flag show whether saving happened, when it happened
 * relative to listeners, and what a failed write leaves behind.
 */
#include "settings/server_config.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "unit/fakes/fake_preferences_store.h"

namespace tolva {
namespace {

using testing_support::FakePreferences;

// Unwraps the task returned by ServerConfig::load so each test can use the config object directly.
std::unique_ptr<ServerConfig> load(FakePreferences& store) {
  auto task = ServerConfig::load(store);
  return task.result();
}

TEST(ServerConfig, DefaultsWhenNothingOrEmptyIsStored) {
  // Runs once with the key absent and once with it stored as an empty string; both must fall back
  // to the default base.
  for (std::optional<std::string> stored : {std::optional<std::string>(), std::optional<std::string>("")}) {
    FakePreferences store;
    if (stored) store.values[kServerBaseUrlKey] = *stored;
    auto config = load(store);
    EXPECT_EQ(config->baseUrl(), "https://app.tolva.ai");
    EXPECT_EQ(config->homeUrl(), "https://app.tolva.ai/specs");
  }
}

TEST(ServerConfig, StoredValueIsUsedExactly) {
  FakePreferences store;
  // Surrounding blanks survive loading, because trimming is done only by update().
  store.values[kServerBaseUrlKey] = "  https://x.example  ";
  EXPECT_EQ(load(store)->baseUrl(), "  https://x.example  ");
}

TEST(ServerConfig, HomeUrlDropsEveryTrailingSlash) {
  struct Case {
    const char* base;
    const char* home;
  } cases[] = {
      {"https://a.example", "https://a.example/specs"},
      {"https://a.example/", "https://a.example/specs"},
      {"https://a.example/app//", "https://a.example/app/specs"},
  };
  FakePreferences store;
  for (const auto& c : cases) EXPECT_EQ(ServerConfig(std::string(c.base), store).homeUrl(), c.home);
}

TEST(ServerConfig, UpdateIgnoresBlankAndUnchangedValues) {
  FakePreferences store;
  ServerConfig config(std::string("https://a.example"), store);
  int notifications = 0;
  ScopedListener listener(config, [&] { ++notifications; });
  // Empty and whitespace-only values are ignored, and a value that trims to the current base
  // counts as unchanged, so none of these four notifies or writes.
  for (const char* value : {"", "   ", "https://a.example", "  https://a.example \t"}) config.update(value).result();
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(store.writes, 0);
}

TEST(ServerConfig, UpdateTrimsNotifiesBeforeWritingAndPersists) {
  FakePreferences store;
  ServerConfig config(std::nullopt, store);
  int writesSeenByListener = -1;
  // The listener records the write count at the moment it is notified, so a value of 0 proves it
  // ran before the store was written.
  ScopedListener listener(config, [&] { writesSeenByListener = store.writes; });
  config.update("  https://b.example/  ").result();
  // Only the outer blanks are trimmed; the trailing slash stays in the base and is dropped only
  // when the home URL is built.
  EXPECT_EQ(config.baseUrl(), "https://b.example/");
  EXPECT_EQ(config.homeUrl(), "https://b.example/specs");
  EXPECT_EQ(writesSeenByListener, 0) << "listeners hear of the change before the write";
  EXPECT_EQ(store.values[kServerBaseUrlKey], "https://b.example/");
  EXPECT_EQ(load(store)->baseUrl(), "https://b.example/") << "a restart reads the saved base";
}

TEST(ServerConfig, FailedWriteKeepsTheNewValueInMemory) {
  FakePreferences store;
  store.failWrites = true;
  ServerConfig config(std::nullopt, store);
  // A failing store write must not surface as an exception from the update task.
  EXPECT_NO_THROW(config.update("https://c.example").result());
  EXPECT_EQ(config.baseUrl(), "https://c.example");
  // Nothing was saved, so a restart would fall back to the default base.
  EXPECT_FALSE(store.values.count(kServerBaseUrlKey));
}

}  // namespace
}  // namespace tolva
