/*
 * Tests that a server address is checked for surrounding blanks, scheme, host and form, and that
 * each kind of problem gives its own message.
 */
#include "settings/server_base_check.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(ServerBaseCheckTest, AcceptsAbsoluteWebAddressesWithAHost) {
  for (const char* text : {"https://app.tolva.ai", "http://127.0.0.1:8080", "  https://staging.tolva.ai/  ",
                           "HTTPS://App.Tolva.AI", "https://example.org/tolva", "http://[::1]:3000"}) {
    // Surrounding blanks and an upper-case scheme are accepted, as are ports, paths and a
    // bracketed IPv6 host.
    EXPECT_EQ(serverBaseProblem(text), std::nullopt) << text;
  }
}

TEST(ServerBaseCheckTest, SaysWhyOtherTextIsRefused) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "Enter the address of the server, such as https://app.tolva.ai."},
      {" \t ", "Enter the address of the server, such as https://app.tolva.ai."},
      {"app.tolva.ai", "This is not a web address. Enter one such as https://app.tolva.ai."},
      {"/specs", "This is not a web address. Enter one such as https://app.tolva.ai."},
      {"https://exa mple.org", "This is not a web address. Enter one such as https://app.tolva.ai."},
      {"ftp://app.tolva.ai", "The address must start with https:// or http://."},
      {"javascript:alert(1)", "The address must start with https:// or http://."},
      {"file:///etc", "The address must start with https:// or http://."},
      {"https://", "The address needs a server name, as in https://app.tolva.ai."},
      {"https:///specs", "The address needs a server name, as in https://app.tolva.ai."},
      {"http:app.tolva.ai", "The address needs a server name, as in https://app.tolva.ai."},
  };
  // Empty or blank text asks for an address, text that does not parse as an absolute URL is not a
  // web address, a scheme other than https or http is refused, and a web scheme with no host asks
  // for a server name.
  for (const auto& c : cases) EXPECT_EQ(serverBaseProblem(c.text), c.reason) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tolva
