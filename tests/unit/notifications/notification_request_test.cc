/*
 * Tests parsing a page's arguments into a NotificationRequest, its text form, and that equality
 * and hashing take all three fields into account.
 */
#include "notifications/notification_request.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tolva {
namespace {

struct ParseCase {
  const char* name;
  ValueMap args;
  std::optional<NotificationRequest> expected;
};

TEST(NotificationRequest, TryParseReadsPageValuesLoosely) {
  const ParseCase cases[] = {
      {"title alone gives an empty body and no target", {{"title", "Hi"}}, NotificationRequest{"Hi", "", std::nullopt}},
      {"all three fields", {{"title", "T"}, {"body", "B"}, {"target", "/specs/1"}}, NotificationRequest{"T", "B", "/specs/1"}},
      {"surrounding blanks of the title are kept", {{"title", "  T  "}}, NotificationRequest{"  T  ", "", std::nullopt}},
      {"a non-text body counts as empty", {{"title", "T"}, {"body", 42}}, NotificationRequest{"T", "", std::nullopt}},
      {"an empty target counts as none", {{"title", "T"}, {"target", ""}}, NotificationRequest{"T", "", std::nullopt}},
      {"a blank target is kept untrimmed", {{"title", "T"}, {"target", " "}}, NotificationRequest{"T", "", " "}},
      {"a non-text target counts as none", {{"title", "T"}, {"target", true}}, NotificationRequest{"T", "", std::nullopt}},
      {"no title", {{"body", "B"}}, std::nullopt},
      {"a number as title", {{"title", 7}}, std::nullopt},
      {"a title of blanks", {{"title", " \t\n "}}, std::nullopt},
      {"a title of non-breaking and ideographic spaces", {{"title", "\u00a0\u3000"}}, std::nullopt},
      {"an empty title", {{"title", ""}}, std::nullopt},
      {"a null title", {{"title", nullptr}}, std::nullopt},
  };
  // Only the title is strict: it must be text with a character other than ASCII or Unicode spaces,
  // yet it is stored untrimmed. A body or target of another type falls back to empty or none, and
  // an empty target becomes none while a blank one is kept.
  for (const auto& c : cases) EXPECT_EQ(NotificationRequest::tryParse(c.args), c.expected) << c.name;
}

TEST(NotificationRequest, TextFormNamesEveryFieldAndNullForNoTarget) {
  EXPECT_EQ((NotificationRequest{"T", "B", std::nullopt}).toString(),
            "NotificationRequest(title: T, body: B, target: null)");
  EXPECT_EQ((NotificationRequest{"T", "", "/x"}).toString(), "NotificationRequest(title: T, body: , target: /x)");
}

TEST(NotificationRequest, EqualityAndHashCoverAllThreeFields) {
  NotificationRequest base{"T", "B", "/x"};
  EXPECT_EQ(base, (NotificationRequest{"T", "B", "/x"}));
  // Equal requests must hash equally, so they can be used as unordered_set keys.
  EXPECT_EQ(std::hash<NotificationRequest>{}(base), std::hash<NotificationRequest>{}(NotificationRequest{"T", "B", "/x"}));
  const NotificationRequest different[] = {{"t", "B", "/x"}, {"T", "b", "/x"}, {"T", "B", "/y"}, {"T", "B", std::nullopt}};
  std::unordered_set<NotificationRequest> all{base};
  for (const auto& other : different) {
    EXPECT_NE(base, other) << other.toString();
    all.insert(other);
  }
  // Each of the four variants differs from the base in one field, case or presence of a target, so
  // the set holds five distinct requests.
  EXPECT_EQ(all.size(), 5u);
}

}  // namespace
}  // namespace tolva
