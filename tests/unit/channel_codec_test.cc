/*
 * Tests the binary codec that carries Values across method channels, and MethodChannel's turning
 * of handler replies into results or exceptions over an in-process messenger pair. encodeValue and
 * decodeValue must round-trip every value kind, keep map insertion order, and throw
 * ChannelDecodeError on cut-short, unknown, oversized, trailing or too deeply nested bytes.
 */
#include "channels/channel_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"

namespace tolva {
namespace {

TEST(ChannelCodec, RoundTripsEveryValueKind) {
  // Covers both int64 extremes, a large double, an empty string, non-ASCII text, empty and nested
  // lists and nested maps.
  const Value cases[] = {
      Value(),
      Value(true),
      Value(false),
      Value(int64_t{0}),
      Value(std::numeric_limits<int64_t>::min()),
      Value(std::numeric_limits<int64_t>::max()),
      Value(-0.5),
      Value(1e300),
      Value(""),
      Value("héllo\n\0x"),
      Value(ValueList{}),
      Value(ValueList{Value(1), Value("two"), Value(ValueList{Value()})}),
      Value(ValueMap{{"b", Value(1)}, {"a", Value(ValueMap{{"nested", Value(2.5)}})}}),
  };
  for (const auto& value : cases) EXPECT_EQ(decodeValue(encodeValue(value)), value) << value.debugString();
}

TEST(ChannelCodec, KeepsMapOrder) {
  Value map(ValueMap{{"z", Value(1)}, {"a", Value(2)}});
  // Keys written as z then a must decode in that order, not sorted.
  EXPECT_EQ(decodeValue(encodeValue(map)).debugString(), R"({"z":1,"a":2})");
}

TEST(ChannelCodec, RefusesMalformedBytes) {
  const Bytes cases[] = {
      {},                      // nothing
      {0x09},                  // unknown tag
      {0x03, 1, 2},            // int cut short
      {0x05, 0x05, 'a'},       // string longer than the message
      {0x06, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},  // absurd size
      {0x00, 0x00},            // trailing byte
  };
  for (const auto& bytes : cases) EXPECT_THROW(decodeValue(bytes), ChannelDecodeError);
}

TEST(ChannelCodec, RefusesDeepNesting) {
  Bytes bytes;
  // Each 0x06,0x01 pair opens one more container ten thousand deep, closed by a single 0x00 value;
  // the decoder must throw, not nest that far.
  for (int i = 0; i < 10000; ++i) bytes.insert(bytes.end(), {0x06, 0x01});
  bytes.push_back(0x00);
  EXPECT_THROW(decodeValue(bytes), ChannelDecodeError);
}

TEST(MethodChannel, SuccessErrorAndNotImplemented) {
  InProcessMessengerPair pair;
  MethodChannel runner(pair.runnerSide(), "test/channel");
  MethodChannel library(pair.librarySide(), "test/channel");
  // The runner side answers; the library side invokes and reads each reply.
  runner.setMethodCallHandler([](const MethodCall& call) {
    if (call.method == "echo") return MethodReply::success(call.arguments);
    if (call.method == "fail") return MethodReply::error("bad", "it failed", call.arguments);
    return MethodReply::notImplemented();
  });

  auto echo = library.invoke("echo", Value(ValueMap{{"k", Value(1)}}));
  ASSERT_TRUE(echo.done());
  EXPECT_EQ(echo.result(), Value(ValueMap{{"k", Value(1)}}));

  // An error reply surfaces as a PlatformException carrying its code, message and details
  // unchanged.
  auto fail = library.invoke("fail", Value("why"));
  try {
    fail.result();
    FAIL() << "expected an error reply";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code, "bad");
    EXPECT_EQ(e.message, "it failed");
    EXPECT_EQ(e.details, Value("why"));
  }

  // Both a notImplemented reply and a channel name with no handler on the runner side surface as
  // MissingPluginException.
  EXPECT_THROW(library.invoke("other").result(), MissingPluginException);
  MethodChannel unknown(pair.librarySide(), "test/nobody");
  EXPECT_THROW(unknown.invoke("echo").result(), MissingPluginException);
}

}  // namespace
}  // namespace tolva
