/*
 * Compiles and links shaders for desktop GL or GLES and reports on the current context.
 * BuildProgram runs CompileShader for both stages, then links; on failure it releases what it
 * made, puts the driver's log into the optional error string and returns 0.
 */
#include "engine/render/gl.h"

#include <SDL2/SDL_video.h>

#include <vector>

namespace ink::gl {

Dialect NativeDialect() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__) || defined(INK_GLES)
    return Dialect::Es300;
#else
    return Dialect::Desktop330;
#endif
}

const char* VersionHeader(Dialect d) {
    if (d == Dialect::Es300) return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
    return "#version 330 core\n";
}

GLuint CompileShader(GLenum stage, const std::string& body, std::string* error, Dialect d) {
    GLuint s = glCreateShader(stage);
    if (!s) {
        if (error) *error = "glCreateShader failed (no GL context?)";
        return 0;
    }
    // The header goes first because GLSL allows nothing but comments and blank space before
    // #version. The null length array means both strings end at their terminating zero.
    const char* parts[2] = {VersionHeader(d), body.c_str()};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the terminating zero; with no log the buffer still holds
        // one zero byte, so it reads as an empty string.
        std::vector<char> log(size_t(len > 1 ? len : 1), 0);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint BuildProgram(const std::string& vertexBody, const std::string& fragmentBody, std::string* error,
                    const std::string& name, Dialect d) {
    std::string err;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexBody, &err, d);
    if (!vs) {
        if (error) *error = name + ": vertex shader: " + err;
        return 0;
    }
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentBody, &err, d);
    if (!fs) {
        glDeleteShader(vs);
        if (error) *error = name + ": fragment shader: " + err;
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader just marks it: GL frees it once the program is deleted, so this
    // is fine whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 1 ? len : 1), 0);
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error) *error = name + ": link: " + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool HasCurrentContext() { return SDL_GL_GetCurrentContext() != nullptr; }

uintptr_t CurrentContextToken() { return reinterpret_cast<uintptr_t>(SDL_GL_GetCurrentContext()); }

}  // namespace ink::gl
