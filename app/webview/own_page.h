#pragma once
// The client's own pages: what a tab shows in place of a page that could
// not load or whose web process stopped. The pages are plain HTML built
// here, in the theme's colours, with every text escaped; their buttons are
// links to action URLs that the web view plug-in answers itself (see
// WebViewController::showOwnPage), so no script and no page bridge is
// involved.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "theme/color.h"
#include "webview/web_view.h"

namespace tolva {

// Why a main-frame load failed, as far as the failure page cares.
enum class LoadFailureKind {
  cancelled,        // the user or a new navigation stopped it: no page
  ignoredByPolicy,  // a download, a link handed to another application: no page
  offline,
  hostNotFound,
  refused,
  tls,
  other,
};

// The kind of a load error from the engine's error type name (the value
// name of its error enum, e.g. "G_IO_ERROR_CONNECTION_REFUSED", or
// "domain:code" for domains without one).
LoadFailureKind classifyLoadFailure(std::string_view errorType);

// Whether a failure of this kind replaces the page with the failure page.
bool showsFailurePage(LoadFailureKind kind);

// Whether a tab showing the failure page tries again by itself: when the
// network comes back and on a bounded schedule (the network monitor does
// not report a server that starts listening on this machine). A refused
// certificate does not fix itself, so it waits for the user.
bool retriesByItself(LoadFailureKind kind);

// The wait before the `attempt`-th automatic retry (0 = the first), or
// none once the schedule is spent: 2, 4, 8, 16 and 30 s, then 30 s up to
// kMaxAutomaticRetries attempts, about four minutes in all.
inline constexpr int kMaxAutomaticRetries = 12;
std::optional<std::chrono::milliseconds> automaticRetryDelay(int attempt);

// The colours of the theme on screen that the pages use.
struct OwnPageColors {
  Color background;
  Color text;
  Color mutedText;
  Color accent;    // the primary button's fill
  Color onAccent;  // its label
  Color border;
};

// Text made safe inside HTML element content and quoted attribute values.
std::string escapeHtml(std::string_view text);

// The action URLs the pages' buttons lead to, and back.
std::string ownPageActionUrl(OwnPageAction action);
std::optional<OwnPageAction> parseOwnPageAction(std::string_view url);
// The scheme of those URLs, which no page of the web loads.
inline constexpr std::string_view kOwnPageActionScheme = "tolva-own-page";

// The chip words while a tab shows one of the pages.
inline constexpr std::string_view kFailedPageWord = "Page not available";
inline constexpr std::string_view kStoppedPageWord = "This page stopped";

// "what happened" in plain words, the address, Retry and "Change server base…".
std::string failurePageHtml(LoadFailureKind kind, std::string_view url, const OwnPageColors& colors);
// "This page stopped", the address and Reload.
std::string stoppedPageHtml(std::string_view url, const OwnPageColors& colors);

}  // namespace tolva
