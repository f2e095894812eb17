/*
 * Wraps each new platform web view so that it joins a shared Gtk::Stack when created and leaves it
 * when destroyed.
 */
#include "tabs/gtk/stack_web_view_factory.h"

namespace tolva {
namespace {

class StackedWebView : public HostedWebView {
 public:
  StackedWebView(Gtk::Stack& stack, std::unique_ptr<PlatformWebView> view, const std::string& name)
      : stack_(stack), view_(std::move(view)) {
    stack_.add(view_->widget(), name);
  }
  // The body runs before view_ is destroyed, so the widget is removed while still owned.
  ~StackedWebView() override { stack_.remove(view_->widget()); }

  void setShown(bool shown) override {
    // false does nothing; a view leaves sight only when another becomes the visible child.
    if (shown) stack_.set_visible_child(view_->widget());
  }

 private:
  Gtk::Stack& stack_;
  std::unique_ptr<PlatformWebView> view_;
};

}  // namespace

std::unique_ptr<HostedWebView> StackWebViewFactory::create(WebViewCreateParams params) {
  // The key is copied before params is moved into the plugin, since it names the stack page
  // afterwards.
  std::string name = params.key;
  auto view = plugin_.createWebView(std::move(params));
  return std::make_unique<StackedWebView>(stack_, std::move(view), name);
}

}  // namespace tolva
