#pragma once
// The MCP status the page asks the client to show, and what the pill in the
// tab strip makes of it. The pill widget reads McpIndicatorController.

#include <optional>
#include <string>

#include "core/observable.h"
#include "core/value.h"
#include "theme/color.h"
#include "theme/color_scheme.h"

namespace tolva {

enum class McpIndicatorKind { connected, ready, repair, install };
enum class McpIndicatorVisibility { persistent, snoozable };

// The kind's text as pages send it: "connected", "ready", "repair", "install".
std::string mcpIndicatorKindName(McpIndicatorKind kind);

struct McpIndicator {
  McpIndicatorKind kind;
  std::string label;  // never blank; kept exactly as sent
  McpIndicatorVisibility visibility;

  // Kind and visibility must be one of their texts exactly; the label must
  // be a text that is not blank. Gives none otherwise.
  static std::optional<McpIndicator> tryParse(const ValueMap& arguments);
  static std::optional<McpIndicatorKind> _kind(const Value& value);
  static std::optional<McpIndicatorVisibility> _visibility(const Value& value);

  bool operator==(const McpIndicator&) const = default;
};

struct McpPillView {
  bool visible = false;
  std::string label;
  bool operator==(const McpPillView&) const = default;
  static const McpPillView& hidden();
};

// A snoozable indicator is hidden while snoozed; a persistent one never is.
McpPillView resolveMcpPill(const std::optional<McpIndicator>& indicator, bool snoozed);

class McpIndicatorController : public Observable {
 public:
  // Every set shows the pill again, even with an unchanged indicator.
  void set(McpIndicator indicator);
  void clear();
  // Lasts until the next set or clear; there is no timer.
  void snooze();

  const std::optional<McpIndicator>& indicator() const { return indicator_; }
  bool snoozed() const { return snoozed_; }
  McpPillView pill() const { return resolveMcpPill(indicator_, snoozed_); }

 private:
  std::optional<McpIndicator> indicator_;
  bool snoozed_ = false;
};

struct McpPillColors {
  Color background;
  Color foreground;
  Color border;
  Color icon;
  bool operator==(const McpPillColors&) const = default;
};

// Every kind looks alike except `repair`, whose icon takes the warning
// colour.
McpPillColors resolveMcpPillColors(std::optional<McpIndicatorKind> kind, const ColorScheme& scheme,
                                   const TolvaWarningColors& warningColors);

}  // namespace tolva
