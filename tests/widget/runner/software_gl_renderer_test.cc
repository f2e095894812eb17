/*
 * Tests software GL renderer handling: isSoftwareGlRenderer against a table of renderer strings,
 * and preferCairoRendererUnderSoftwareGl setting GSK_RENDERER to cairo only when the variable was
 * unset. SavedRendererVariable restores the process environment afterwards, so later tests see the
 * original value.
 */
#include "software_gl_renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

TEST(SoftwareGlRendererTest, KnowsMesasSoftwareRasterisersAndNothingElse) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
      {"", false},
  };
  for (const auto& [renderer, software] : cases) EXPECT_EQ(isSoftwareGlRenderer(renderer), software) << renderer;
}

// Keeps the test process's GSK_RENDERER as it was.
class SavedRendererVariable {
 public:
  SavedRendererVariable() {
    // A null from g_getenv leaves saved_ empty, so the destructor unsets the variable instead of
    // setting it to an empty string.
    if (const char* value = g_getenv("GSK_RENDERER")) saved_ = value;
  }
  ~SavedRendererVariable() {
    if (saved_) g_setenv("GSK_RENDERER", saved_->c_str(), TRUE);
    else g_unsetenv("GSK_RENDERER");
  }

 private:
  std::optional<std::string> saved_;
};

std::optional<std::string> rendererVariable() {
  const char* value = g_getenv("GSK_RENDERER");
  // Wrapping the value in an optional makes an unset variable compare unequal to every string,
  // including an empty one.
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The tests run with Mesa forced to software rendering (LIBGL_ALWAYS_SOFTWARE),
// as on a machine without a GPU.
TEST(SoftwareGlRendererTest, UnderSoftwareGlGtkDrawsWithCairoUnlessTheUserChose) {
  testing::ensureGtkmm();
  GdkDisplay* display = gdk_display_get_default();
  std::optional<std::string> name = gtkGlRendererName(display);
  ASSERT_TRUE(name.has_value());
  // The rest of the test depends on the process running under a software renderer and stops here
  // otherwise.
  ASSERT_TRUE(isSoftwareGlRenderer(*name)) << *name;

  SavedRendererVariable saved;
  g_unsetenv("GSK_RENDERER");
  preferCairoRendererUnderSoftwareGl(display);
  EXPECT_EQ(rendererVariable(), "cairo");

  // Each value already set, cairo included, must be left exactly as it was.
  for (const char* userChoice : {"gl", "ngl", "cairo"}) {
    g_setenv("GSK_RENDERER", userChoice, TRUE);
    preferCairoRendererUnderSoftwareGl(display);
    EXPECT_EQ(rendererVariable(), userChoice);
  }
}

}  // namespace
}  // namespace tolva
