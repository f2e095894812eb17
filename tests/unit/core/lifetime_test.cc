/*
 * Tests that a LifetimeGuard reads true only while its Lifetime exists and has not ended; default
 * guards read false.
 */
#include "core/lifetime.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolva {
namespace {

TEST(Lifetime, GuardFollowsTheOwner) {
  std::optional<Lifetime> owner(std::in_place);
  LifetimeGuard guard = owner->guard();
  EXPECT_TRUE(guard);
  owner.reset();
  EXPECT_FALSE(guard);
}

TEST(Lifetime, EndedBeforeTheOwnerIsGone) {
  Lifetime owner;
  LifetimeGuard earlier = owner.guard();
  owner.end();
  EXPECT_FALSE(earlier);
  // A guard taken after end() is already false.
  EXPECT_FALSE(owner.guard());
  EXPECT_FALSE(LifetimeGuard());
}

}  // namespace
}  // namespace tolva
