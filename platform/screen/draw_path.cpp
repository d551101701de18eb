// The choice of draw path. What draws decides: SDL's accelerated renderer on a software OpenGL
// (Mesa's llvmpipe, softpipe or swrast, as on Xvfb or in a virtual machine) costs a core or two
// at idle, the compositor a fraction of one. An X server without direct rendering offers no
// graphics processor at all, so no renderer is tried there; elsewhere the first renderer made
// is asked for its OpenGL renderer string.
#include "platform/screen/draw_path.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned gl_renderer_name = 0x1F01; // GL_RENDERER

enum class Choice { Undecided, Compositor, Renderer, RendererUntilAsked };

struct DrawPathState {
    Choice choice = Choice::Undecided;
    bool forced = false; // QUILLORA_RENDERER chose
};

DrawPathState draw_path;

// Whether the X server offers direct rendering on a graphics processor: DRI2 or DRI3 for the
// open drivers, NV-GLX for NVIDIA's.
bool x_server_has_gpu(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    int opcode = 0, event = 0, error = 0;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(info.info.x11.display, name, &opcode, &event, &error)) return true;
    return false;
}

Choice first_choice(SDL_Window* window) {
    if (const char* choice = std::getenv("QUILLORA_RENDERER")) {
        draw_path.forced = true;
        if (std::strcmp(choice, "software") == 0) return Choice::Compositor;
        if (std::strcmp(choice, "accelerated") == 0) return Choice::Renderer;
        draw_path.forced = false;
    }
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        return SDL_strcasecmp(driver, "software") == 0 ? Choice::Compositor
                                                       : Choice::RendererUntilAsked;
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0)
        return Choice::Compositor;
    if (std::strcmp(video, "x11") == 0 && !x_server_has_gpu(window)) return Choice::Compositor;
    return Choice::RendererUntilAsked;
}

} // namespace

bool software_gl_renderer(const std::string& gl_renderer) {
    std::string name = gl_renderer;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

bool renderer_draws_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return true;
    if (info.flags & SDL_RENDERER_SOFTWARE || std::strcmp(info.name, "software") == 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // SDL's OpenGL renderers leave their context current once made.
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string || !SDL_GL_GetCurrentContext()) return false;
    const unsigned char* name = get_string(gl_renderer_name);
    return name && software_gl_renderer(reinterpret_cast<const char*>(name));
}

bool use_software_compositor(SDL_Window* window) {
    if (draw_path.choice == Choice::Undecided) draw_path.choice = first_choice(window);
    return draw_path.choice == Choice::Compositor;
}

bool keep_renderer(SDL_Renderer* renderer) {
    if (draw_path.forced || draw_path.choice != Choice::RendererUntilAsked) return true;
    draw_path.choice = renderer_draws_in_software(renderer) ? Choice::Compositor : Choice::Renderer;
    return draw_path.choice == Choice::Renderer;
}
