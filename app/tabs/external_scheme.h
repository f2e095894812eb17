#pragma once
// Which addresses a tab's web view shows itself and which belong to another
// application: a clicked "mailto:" or "tel:" link goes to the desktop's
// handler for its scheme, and the page stays where it is.

#include <string>

namespace tolva {

// True for addresses whose scheme the web view loads itself (http, https,
// about, data, blob, file); false for every other scheme, and for text
// without a scheme, which no navigation hands over.
bool loadsInWebView(const std::string& uri);

// What is logged for an address handed to the desktop: its scheme only,
// since the rest (an e-mail address, a telephone number) is the user's.
std::string externalSchemeLogLine(const std::string& uri, bool launched);

}  // namespace tolva
