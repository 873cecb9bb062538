#pragma once

// The one place the renderer gets its GL declarations from.
//
// The usual build goes through libepoxy, which resolves every entry point at run time
// from whichever context is current: a desktop OpenGL 3.3 core context, or an OpenGL ES
// 3.0 one when the window is asked for it (see gl_flavour.h). A build with BUSWAY_GLES
// (the phone build) compiles against the GLES 3.0 headers themselves and links the
// platform's GLES library, so a call that exists only on desktop GL fails to compile.

#if defined(BUSWAY_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
