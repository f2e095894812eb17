// The launch's activation token: what a later launch sends to the running
// instance, and what the first launch presents its window with.
#include "tolva_application.h"

#include <gtest/gtest.h>

#include "widget/shell/widget_helpers.h"
#include "window_activation.h"

namespace tolva {
namespace {

// What this instance would send with an activation to a running one.
std::string sentToken(TolvaApplication& application) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  G_APPLICATION_GET_CLASS(application.gobj())->add_platform_data(G_APPLICATION(application.gobj()), &builder);
  GVariant* data = g_variant_ref_sink(g_variant_builder_end(&builder));
  std::string token = activationTokenFrom(data);
  g_variant_unref(data);
  return token;
}

TEST(TolvaApplicationTest, TheLaunchTokenGoesToTheRunningInstanceAndToTheFirstWindow) {
  testing::ensureGtkmm();
  for (const std::string token : {"wayland-launch-token", ""}) {
    auto application = TolvaApplication::create(token);
    EXPECT_EQ(sentToken(*application), token);
    EXPECT_EQ(application->takeActivationToken(), token) << "the first activation presents with it";
    EXPECT_EQ(application->takeActivationToken(), "") << "only once";
    EXPECT_EQ(sentToken(*application), token) << "sending does not use it up";
  }
}

}  // namespace
}  // namespace tolva
