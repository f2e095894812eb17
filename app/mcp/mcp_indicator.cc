/*
 * Turns the page's indicator arguments into a checked McpIndicator and decides whether the pill
 * shows. An observable controller keeps the current indicator together with its snooze flag. Kind
 * texts are matched by round-tripping each enumerator through mcpIndicatorKindName, and every
 * change to the controller notifies its listeners.
 */
#include "mcp/mcp_indicator.h"

#include <cmath>

#include "core/text.h"

namespace tolva {

namespace {

// Lists every kind for _kind to try in turn; a kind left out of this list can never be parsed.
constexpr McpIndicatorKind kKinds[] = {McpIndicatorKind::connected, McpIndicatorKind::ready, McpIndicatorKind::repair,
                                       McpIndicatorKind::install};

}  // namespace

std::string mcpIndicatorKindName(McpIndicatorKind kind) {
  switch (kind) {
    case McpIndicatorKind::connected: return "connected";
    case McpIndicatorKind::ready: return "ready";
    case McpIndicatorKind::repair: return "repair";
    case McpIndicatorKind::install: return "install";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

std::optional<McpIndicatorKind> McpIndicator::_kind(const Value& value) {
  if (!value.isString()) return std::nullopt;
  for (McpIndicatorKind kind : kKinds)
    if (value.asString() == mcpIndicatorKindName(kind)) return kind;
  return std::nullopt;
}

std::optional<McpIndicatorVisibility> McpIndicator::_visibility(const Value& value) {
  if (!value.isString()) return std::nullopt;
  if (value.asString() == "persistent") return McpIndicatorVisibility::persistent;
  if (value.asString() == "snoozable") return McpIndicatorVisibility::snoozable;
  return std::nullopt;
}

std::optional<McpIndicator> McpIndicator::tryParse(const ValueMap& arguments) {
  auto kind = _kind(arguments.get("kind"));
  auto visibility = _visibility(arguments.get("visibility"));
  const Value& label = arguments.get("label");
  // Blankness is judged on the trimmed text, but the label is stored untrimmed, so " Ready " is
  // kept with its spaces.
  if (!kind || !visibility || !label.isString() || trimWhitespace(label.asString()).empty()) return std::nullopt;
  return McpIndicator{*kind, label.asString(), *visibility};
}

const McpPillView& McpPillView::hidden() {
  static const McpPillView kHidden;
  return kHidden;
}

McpPillView resolveMcpPill(const std::optional<McpIndicator>& indicator, bool snoozed) {
  if (!indicator) return McpPillView::hidden();
  if (indicator->visibility == McpIndicatorVisibility::snoozable && snoozed) return McpPillView::hidden();
  return McpPillView{true, indicator->label};
}

void McpIndicatorController::set(McpIndicator indicator) {
  indicator_ = std::move(indicator);
  snoozed_ = false;
  notifyListeners();
}

void McpIndicatorController::clear() {
  snoozed_ = false;
  indicator_.reset();
  notifyListeners();
}

void McpIndicatorController::snooze() {
  // Notifies listeners even when the indicator is already snoozed; the flag has no effect on a
  // persistent indicator.
  snoozed_ = true;
  notifyListeners();
}

McpPillColors resolveMcpPillColors(std::optional<McpIndicatorKind> kind, const ColorScheme& scheme,
                                   const TolvaWarningColors& warningColors) {
  Color border = scheme.outlineVariant;
  // Unlike mcpPillCss, which scales the role's alpha, this sets the alpha outright: lround(153.0)
  // gives 153 whatever alpha outlineVariant has.
  border.alpha = uint8_t(std::lround(255 * 0.6));  // 60 % opacity, whatever the role's own alpha
  return McpPillColors{
      scheme.surfaceContainerHighest,
      scheme.onSurface,
      border,
      kind == McpIndicatorKind::repair ? warningColors.warning : scheme.onSurface,
  };
}

}  // namespace tolva
