#pragma once
// How old the window's back buffer is, so a frame redraws only what changed since the frame that
// buffer shows: EGL_EXT_buffer_age (or EGL_KHR_partial_update's age) where SDL draws through
// EGL. 0 where it cannot be known (GLX, an EGL without the extension): the frame is drawn whole.

namespace desktop {

// The age of the back buffer of the EGL surface current on this thread: 1 when it holds the
// last frame presented, N when it holds the one N presents ago, 0 when unknown.
int backBufferAge();

}  // namespace desktop
