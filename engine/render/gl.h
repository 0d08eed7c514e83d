// The one place that includes OpenGL. Include it only from .cpp files. No loader
// library: Mesa (and the phone's GLES driver) export the 3.3 / ES 3.0 entry points.
//
// Shaders are written once, without a version line; BuildProgram puts the right one
// in front ("#version 330 core" on desktop, "#version 300 es" plus precision on
// phones), so every shader must stay inside the common subset of the two.
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef __EMSCRIPTEN__
// The browser: WebGL 2, which is OpenGL ES 3.0.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <cstdint>
#include <string>

namespace ink::gl {

enum class Dialect { Desktop330, Es300 };

// The dialect this build targets (desktop here, GLES on phones).
Dialect NativeDialect();
// The lines put in front of every shader body for `d`.
const char* VersionHeader(Dialect d);

// Compiles one stage; 0 on failure with the driver's log in `error`.
GLuint CompileShader(GLenum stage, const std::string& body, std::string* error = nullptr,
                     Dialect d = NativeDialect());
// Compiles and links a program from version-less bodies. Attribute locations are
// taken from `layout(location = N)` in the vertex body. 0 on failure; `error` names
// `name` and the failing stage.
GLuint BuildProgram(const std::string& vertexBody, const std::string& fragmentBody,
                    std::string* error = nullptr, const std::string& name = "shader",
                    Dialect d = NativeDialect());

// True while some GL context is current on this thread.
bool HasCurrentContext();
// An opaque token of the current context (0 when none); GL objects made under one
// context are not valid under another.
uintptr_t CurrentContextToken();

}  // namespace ink::gl
