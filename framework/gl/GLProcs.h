#pragma once
// Entry points above OpenGL 1.1 are looked up at run time, never linked
// directly: the GL library a context comes from (GLX, OSMesa, a toolkit's
// context) decides what exists. The lookup function can be swapped by whoever
// creates the context; by default it asks glXGetProcAddressARB when the
// process has it, else the dynamic linker.

using GLProcAddress = void (*)();
using GLProcLookup = GLProcAddress (*)(const char* name);

// Sets the lookup (null restores the default) and forgets the entry points
// found so far, so the next use looks them up again.
void SetGLProcLookup(GLProcLookup lookup);
GLProcAddress LookupGLProc(const char* name);

// glActiveTexture; false when the context has no such entry point (then
// texture unit 0 is the only one and is selected already).
bool GLActiveTexture(unsigned int textureUnit);
