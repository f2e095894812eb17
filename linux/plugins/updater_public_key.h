#pragma once

// The Ed25519 public key (32 bytes, base64) whose private half signs every
// release archive in the appcast (the enclosure's sparkle:edSignature).
// It is a public value, not a secret; release builds set it with
//   -DCMAKE_CXX_FLAGS='-DTOLVA_UPDATE_PUBLIC_KEY=\"<base64>\"'
// so the key lives with the release tooling that holds the private half.
// Left empty, the updater still checks the feed and names newer releases,
// but offers their web page instead of a download, because nothing could
// verify the download.
#ifndef TOLVA_UPDATE_PUBLIC_KEY
#define TOLVA_UPDATE_PUBLIC_KEY ""
#endif

namespace tolva {

inline constexpr const char* kUpdatePublicKey = TOLVA_UPDATE_PUBLIC_KEY;

}  // namespace tolva
