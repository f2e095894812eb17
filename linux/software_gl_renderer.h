#pragma once
// GTK's renderer when GL runs on a software rasteriser.
//
// GTK draws with its GL renderer by default. Where GL is Mesa's llvmpipe or
// softpipe (virtual machines, remote and headless sessions, machines
// without a GPU driver) that renderer costs more than it brings: measured
// with the client on one loopback page (bench/startup_memory/run.sh
// --renderers, Xvfb, llvmpipe, 2 cores, medians of interleaved runs), the
// GL renderer took 1.7-2.0 s from exec to the page's load event, 360 MB of
// PSS and 12-14 s wall / 14-16 s CPU to scroll a long page for 240 frames;
// the cairo renderer 0.7 s, 245 MB and 3.9 s wall / 3.2 s CPU. Realising
// the GL renderer compiles its shaders on the UI thread, several hundred
// milliseconds under llvmpipe, before the first frame and in the way of the
// web process's first messages; and llvmpipe then spends more CPU on every
// frame than cairo does. So under software GL the client asks GTK for
// cairo. On a real GPU nothing changes (not measured there), and a
// GSK_RENDERER the user set always wins.

#include <gdk/gdk.h>

#include <optional>
#include <string>
#include <string_view>

namespace tolva {

// GL_RENDERER of a GL context GTK makes on `display`, or nothing when GTK
// cannot use GL there.
std::optional<std::string> gtkGlRendererName(GdkDisplay* display);

// True for Mesa's software rasterisers (llvmpipe, softpipe, the old swrast).
bool isSoftwareGlRenderer(std::string_view renderer);

// Sets GSK_RENDERER to cairo when GTK's GL renderer on `display` is a
// software one ("[gl] ..." line), unless the user set GSK_RENDERER. Runs
// before the first window is realised: GTK reads the variable then, once.
void preferCairoRendererUnderSoftwareGl(GdkDisplay* display);

}  // namespace tolva
