#include "gtk/app_menu.h"

#include <gtest/gtest.h>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

std::string itemAttribute(const Glib::RefPtr<Gio::MenuModel>& menu, int index, Gio::MenuModel::Attribute attribute) {
  auto variant = menu->get_item_attribute(index, attribute, Glib::VariantType("s"));
  return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(variant).get();
}

constexpr auto kLabel = Gio::MenuModel::Attribute::LABEL;
constexpr auto kAction = Gio::MenuModel::Attribute::ACTION;

TEST(AppMenuTest, ItemsAndOrder) {
  testing::ensureGtkmm();
  auto menu = buildAppMenu();
  ASSERT_EQ(menu->get_n_items(), 3);
  auto first = menu->get_item_link(0, Gio::MenuModel::Link::SECTION);
  auto help = menu->get_item_link(1, Gio::MenuModel::Link::SECTION);
  auto second = menu->get_item_link(2, Gio::MenuModel::Link::SECTION);
  ASSERT_EQ(help->get_n_items(), 1);
  EXPECT_EQ(itemAttribute(help, 0, kLabel), "Keyboard Shortcuts");
  EXPECT_EQ(itemAttribute(help, 0, kAction), "app.shortcuts");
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
  auto application = Gtk::Application::create("ai.tolva.menutest", Gio::Application::Flags::NON_UNIQUE);
  ASSERT_TRUE(application->register_application());
  int opened = 0, quits = 0, checks = 0;
  installAppMenuActions(*application, {.openServerBase = [&] { ++opened; },
                                       .checkForUpdates = [&] { ++checks; },
                                       .quit = [&] { ++quits; }});
  EXPECT_EQ(application->get_accels_for_action("app.server-base"), std::vector<Glib::ustring>{"<Control>comma"});
  EXPECT_EQ(application->get_accels_for_action("app.quit"), std::vector<Glib::ustring>{"<Control>q"});
  application->activate_action("server-base");
  application->activate_action("check-for-updates");
  application->activate_action("quit");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace tolva
