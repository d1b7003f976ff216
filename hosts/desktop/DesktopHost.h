#pragma once
// The desktop game in a window: SDL2 with an OpenGL ES 2.0 context, the mouse and a touch screen
// as touches, Escape/Backspace as the back key, minimise/restore as background/foreground. The
// boot is every host's (hosts/shared/HostBoot.h); this host adds its window, its event pump, the
// real clock and its services.

#include "hosts/desktop/DesktopOptions.h"

namespace desktop {

// The portrait window that fits a display whose usable area is (w, h): 3:4, at most 768 x 1024,
// at most 90% of the usable height.
void fitWindow(int usableWidth, int usableHeight, int* width, int* height);

// Exit code when no window (or no GLES2 context) can be had here: callers may fall back to the
// headless player.
inline constexpr int kExitNoWindow = 3;

// Returns the process exit code: 0, 1 on a failure, kExitNoWindow, 2 on a bad command line.
int runDesktop(const DesktopOptions& options);

}  // namespace desktop
