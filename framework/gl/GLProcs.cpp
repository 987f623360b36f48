#include "framework/gl/GLProcs.h"

#include <dlfcn.h>

#include <GL/gl.h>

namespace {

using GlxGetProcAddressFn = GLProcAddress (*)(const unsigned char* name);

// glXGetProcAddressARB when the process has it (any GLX-based GL), else the
// dynamic linker's view of the exported symbols.
GLProcAddress DefaultLookup(const char* name) {
  static GlxGetProcAddressFn glx = reinterpret_cast<GlxGetProcAddressFn>(
      dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
  if (glx) {
    if (GLProcAddress p = glx(reinterpret_cast<const unsigned char*>(name))) return p;
  }
  return reinterpret_cast<GLProcAddress>(dlsym(RTLD_DEFAULT, name));
}

GLProcLookup lookupFn = nullptr;

// Cached entry points; reset whenever the lookup changes.
using ActiveTextureFn = void (*)(GLenum);
ActiveTextureFn activeTexture = nullptr;
bool activeTextureLooked = false;

}  // namespace

void SetGLProcLookup(GLProcLookup lookup) {
  lookupFn = lookup;
  activeTexture = nullptr;
  activeTextureLooked = false;
}

GLProcAddress LookupGLProc(const char* name) {
  return lookupFn ? lookupFn(name) : DefaultLookup(name);
}

bool GLActiveTexture(unsigned int textureUnit) {
  if (!activeTextureLooked) {
    activeTextureLooked = true;
    activeTexture = reinterpret_cast<ActiveTextureFn>(LookupGLProc("glActiveTexture"));
    if (!activeTexture) {
      activeTexture = reinterpret_cast<ActiveTextureFn>(LookupGLProc("glActiveTextureARB"));
    }
  }
  if (!activeTexture) return false;
  activeTexture(static_cast<GLenum>(textureUnit));
  return true;
}
