#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#include "engine/core/engine.h"
#include "engine/render/gl.h"
#include "engine/render/texture.h"

namespace ink {

struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlVideo = false;
};

Renderer::Renderer(Engine& e, const RendererDef& def) : engine_(e), def_(def), impl_(std::make_unique<Impl>()) {
    order = -100;
    RegisterRenderAssets(e);
    engine_.screenSize = {float(def.width), float(def.height)};
}

Renderer::~Renderer() {
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Renderer::Open(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        if (impl_->context) SDL_GL_DeleteContext(impl_->context);
        if (impl_->window) SDL_DestroyWindow(impl_->window);
        impl_->context = nullptr;
        impl_->window = nullptr;
        return false;
    };
    if (hasContext()) return true;
    if (!impl_->sdlVideo) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video: ") + SDL_GetError());
        impl_->sdlVideo = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def_.hidden) flags |= SDL_WINDOW_HIDDEN;
    impl_->window = SDL_CreateWindow(def_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def_.width,
                                     def_.height, flags);
    if (!impl_->window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    SDL_GL_SetSwapInterval(def_.vsync ? 1 : 0);
    engine_.screenSize = drawableSize();
    return true;
}

bool Renderer::hasContext() const { return impl_->context != nullptr; }

Vec2 Renderer::drawableSize() const {
    if (!impl_->window) return {float(def_.width), float(def_.height)};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {float(w), float(h)};
}

Vec2 Renderer::windowSize() const {
    if (!impl_->window) return {float(def_.width), float(def_.height)};
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {float(w), float(h)};
}

void* Renderer::sdlWindow() const { return impl_->window; }
void* Renderer::glContext() const { return impl_->context; }

Camera* Renderer::mainCamera() const { return nullptr; }

void Renderer::PumpEvents() {}

bool Renderer::TakeScreenshot(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (shot_.empty()) return false;
    rgba = shot_;
    w = shotW_;
    h = shotH_;
    return true;
}

bool Renderer::SaveScreenshot(const std::string&, std::string* error) {
    if (error) *error = "not yet";
    return false;
}

void Renderer::UpdateScreenMaths() {}
void Renderer::OnFrameBegin() {}
void Renderer::OnAfterLateUpdate() {}

void Renderer::OnRender() {
    if (!hasContext()) return;
    Vec2 d = drawableSize();
    glViewport(0, 0, GLsizei(d.x), GLsizei(d.y));
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::OnPresent() {
    if (!hasContext()) return;
    SDL_GL_SwapWindow(impl_->window);
}

}  // namespace ink
