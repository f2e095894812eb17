#include "software_gl_renderer.h"

#include <epoxy/gl.h>

#include "core/debug_log.h"

namespace tolva {

std::optional<std::string> gtkGlRendererName(GdkDisplay* display) {
  // The display's GL set-up is the one GTK's GL renderer would make anyway;
  // the small context is made on it only to ask its name.
  if (!gdk_display_prepare_gl(display, nullptr)) return std::nullopt;
  g_autoptr(GdkGLContext) context = gdk_display_create_gl_context(display, nullptr);
  if (!context) return std::nullopt;
  std::optional<std::string> name;
  if (gdk_gl_context_realize(context, nullptr)) {
    gdk_gl_context_make_current(context);
    if (const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) name = text;
    gdk_gl_context_clear_current();
  }
  return name;
}

bool isSoftwareGlRenderer(std::string_view renderer) {
  for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (renderer.find(software) != std::string_view::npos) return true;
  return false;
}

void preferCairoRendererUnderSoftwareGl(GdkDisplay* display) {
  const char* userChoice = g_getenv("GSK_RENDERER");
  if (userChoice && *userChoice) return;
  std::optional<std::string> glRenderer = gtkGlRendererName(display);
  if (!glRenderer || !isSoftwareGlRenderer(*glRenderer)) return;
  // GTK reads the variable when it realises its first surface. It is set
  // here, at GTK's start, before WebKit runs threads of its own.
  g_setenv("GSK_RENDERER", "cairo", TRUE);
  debugPrint("[gl] " + *glRenderer + " is a software renderer; GTK draws with cairo");
}

}  // namespace tolva
