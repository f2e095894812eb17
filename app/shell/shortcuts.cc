/*
 * Builds the program's single shortcut table and hands it out as a read-only span. Order matters
 * here: the tab-1 row comes first because the rows for tabs 2 to 8, with empty titles, join its
 * line. Within each section, the rows appear in the shortcuts window in the order they are listed.
 */
#include "shell/shortcuts.h"

namespace tolva {

std::span<const Shortcut> applicationShortcuts() {
  // A function-local static is built on the first call only, and C++ runs that initialisation once
  // even with concurrent callers. So the span returned below stays valid for the rest of the
  // program, and every string_view in it points at a literal with static storage.
  static const std::vector<Shortcut> shortcuts = {
      {"server-base", {"<Control>comma"}, "Change the server base URL", "Application"},
      {"shortcuts", {"<Control>question"}, "Keyboard shortcuts", "Application"},
      {"quit", {"<Control>q"}, "Quit", "Application"},
      {"new-tab", {"<Control>t"}, "New tab", "Tabs"},
      {"close-tab", {"<Control>w"}, "Close tab", "Tabs"},
      {"reopen-closed-tab", {"<Shift><Control>t"}, "Reopen the last closed tab", "Tabs"},
      {"next-tab", {"<Control>Tab", "<Control>Page_Down"}, "Next tab", "Tabs"},
      {"previous-tab", {"<Shift><Control>Tab", "<Control>ISO_Left_Tab", "<Control>Page_Up"}, "Previous tab", "Tabs",
       "<Shift><Control>Tab <Control>Page_Up"},
      // One line of the shortcuts window stands for the eight numbered tabs.
      {"tab-1", {"<Alt>1"}, "Go to tab 1 to 8", "Tabs", "<Alt>1...<Alt>8"},
      {"tab-2", {"<Alt>2"}, "", "Tabs"},
      {"tab-3", {"<Alt>3"}, "", "Tabs"},
      {"tab-4", {"<Alt>4"}, "", "Tabs"},
      {"tab-5", {"<Alt>5"}, "", "Tabs"},
      {"tab-6", {"<Alt>6"}, "", "Tabs"},
      {"tab-7", {"<Alt>7"}, "", "Tabs"},
      {"tab-8", {"<Alt>8"}, "", "Tabs"},
      {"last-tab", {"<Alt>9"}, "Go to the last tab", "Tabs"},
      {"back", {"<Alt>Left", "Back"}, "Back", "Page", "<Alt>Left"},
      {"forward", {"<Alt>Right", "Forward"}, "Forward", "Page", "<Alt>Right"},
      {"reload", {"F5", "<Control>r"}, "Reload", "Page"},
      {"reload-bypassing-cache", {"<Shift>F5", "<Shift><Control>r"}, "Reload without the cache", "Page"},
      {"stop", {"Escape"}, "Stop loading", "Page"},
      {"find", {"<Control>f"}, "Find in page", "Page"},
      {"find-next", {"<Control>g"}, "Next match", "Page", "Return <Control>g"},
      {"find-previous", {"<Shift><Control>g"}, "Previous match", "Page", "<Shift>Return <Shift><Control>g"},
      {"print", {"<Control>p"}, "Print", "Page"},
      {"zoom-in", {"<Control>plus", "<Control>equal", "<Control>KP_Add"}, "Zoom in", "Zoom", "<Control>plus"},
      {"zoom-out", {"<Control>minus", "<Control>KP_Subtract"}, "Zoom out", "Zoom", "<Control>minus"},
      {"zoom-reset", {"<Control>0", "<Control>KP_0"}, "Actual size", "Zoom", "<Control>0"},
  };
  // The conversion to std::span copies no entries; callers see the vector's elements in
  // declaration order.
  return shortcuts;
}

}  // namespace tolva
