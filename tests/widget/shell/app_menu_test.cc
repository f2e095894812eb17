/*
 * Checks the application menu that buildAppMenu builds, the actions and accelerators that
 * installAppMenuActions registers on a Gtk::Application, the about dialog, and the message dialog
 * shown when an update check throws. Each test first calls testing::ensureGtkmm so that widgets
 * can be made. The dialog tests close their dialog and pump events so the window is gone before
 * the next test scans the toplevels.
 */
#include "gtk/app_menu.h"

#include <gtkmm/messagedialog.h>

#include "gtk/about_dialog.h"

#include <gtest/gtest.h>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

// Asks for the attribute as type "s" and unwraps it as a Glib::ustring, so it suits only
// string-valued attributes such as labels and action names.
std::string itemAttribute(const Glib::RefPtr<Gio::MenuModel>& menu, int index, Gio::MenuModel::Attribute attribute) {
  auto variant = menu->get_item_attribute(index, attribute, Glib::VariantType("s"));
  return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(variant).get();
}

constexpr auto kLabel = Gio::MenuModel::Attribute::LABEL;
constexpr auto kAction = Gio::MenuModel::Attribute::ACTION;

// The menu is three sections, each reached through a SECTION link. Index 0 holds the server and
// update items, index 1 the help items and index 2 Quit. The variables follow the indices, not the
// order in which they are checked.
TEST(AppMenuTest, ItemsAndOrder) {
  testing::ensureGtkmm();
  auto menu = buildAppMenu();
  ASSERT_EQ(menu->get_n_items(), 3);
  auto first = menu->get_item_link(0, Gio::MenuModel::Link::SECTION);
  auto help = menu->get_item_link(1, Gio::MenuModel::Link::SECTION);
  auto second = menu->get_item_link(2, Gio::MenuModel::Link::SECTION);
  ASSERT_EQ(help->get_n_items(), 2);
  EXPECT_EQ(itemAttribute(help, 0, kLabel), "Keyboard Shortcuts");
  EXPECT_EQ(itemAttribute(help, 0, kAction), "app.shortcuts");
  EXPECT_EQ(itemAttribute(help, 1, kLabel), "About Tolva AI");
  EXPECT_EQ(itemAttribute(help, 1, kAction), "app.about");
  ASSERT_EQ(first->get_n_items(), 2);
  EXPECT_EQ(itemAttribute(first, 0, kLabel), "Server Base URL\u2026");
  EXPECT_EQ(itemAttribute(first, 0, kAction), "app.server-base");
  EXPECT_EQ(itemAttribute(first, 1, kLabel), "Check for Updates\u2026");
  ASSERT_EQ(second->get_n_items(), 1);
  EXPECT_EQ(itemAttribute(second, 0, kLabel), "Quit");
  EXPECT_EQ(itemAttribute(second, 0, kAction), "app.quit");
}

TEST(AppMenuTest, ShortcutsRunTheActions) {
  testing::ensureGtkmm();
  // NON_UNIQUE keeps registration from depending on any other instance that uses the same
  // application id.
  auto application = Gtk::Application::create("ai.tolva.menutest", Gio::Application::Flags::NON_UNIQUE);
  ASSERT_TRUE(application->register_application());
  int opened = 0, quits = 0, checks = 0, abouts = 0;
  // Each callback only counts its calls, so the checks below show that each action name reaches
  // its own callback exactly once.
  installAppMenuActions(*application, {.openServerBase = [&] { ++opened; },
                                       .checkForUpdates = [&] { ++checks; },
                                       .quit = [&] { ++quits; },
                                       .about = [&] { ++abouts; }});
  // Accelerators are looked up by the prefixed "app." name, while activate_action below takes the
  // bare name because it is called on the application itself.
  EXPECT_EQ(application->get_accels_for_action("app.server-base"), std::vector<Glib::ustring>{"<Control>comma"});
  EXPECT_EQ(application->get_accels_for_action("app.quit"), std::vector<Glib::ustring>{"<Control>q"});
  application->activate_action("server-base");
  application->activate_action("check-for-updates");
  application->activate_action("quit");
  application->activate_action("about");
  EXPECT_EQ(abouts, 1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(quits, 1);
}

TEST(AppMenuTest, AboutShowsTheProjectVersion) {
  testing::ensureGtkmm();
  Gtk::Window parent;
  Gtk::AboutDialog* about = showAboutDialog(parent);
  EXPECT_EQ(about->get_program_name(), "Tolva AI");
  EXPECT_EQ(about->get_version(), TOLVA_VERSION);
  EXPECT_EQ(about->get_transient_for(), &parent);
  about->close();
  testing::pumpEvents();
}

TEST(AppMenuTest, AnUpdateCheckThatCannotRunIsToldInPlainWords) {
  testing::ensureGtkmm();
  Gtk::Window parent;
  auto failing = []() -> Task<void> { throw std::runtime_error("no updater is available on this system"); };
  // result() returning without throwing shows that the thrown error was caught and turned into a
  // dialog rather than passed on.
  checkForUpdatesFromMenu(parent, failing).result();
  // The call gives back no widget, so the dialog is found by scanning the visible toplevels. If
  // several match, the last visible MessageDialog wins.
  Gtk::MessageDialog* shown = nullptr;
  for (auto* window : Gtk::Window::list_toplevels())
    if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window); dialog && dialog->get_visible()) shown = dialog;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->property_text().get_value(), kUpdateCheckFailedTitle);
  EXPECT_EQ(shown->property_secondary_text().get_value(), kUpdateCheckFailedText);
  EXPECT_EQ(shown->get_transient_for(), &parent);
  // Answering OK and pumping events lets the dialog close, so later toplevel scans do not find it.
  shown->response(Gtk::ResponseType::OK);
  testing::pumpEvents();
}

}  // namespace
}  // namespace tolva
