// Peer for the start-up benchmark, the "picture floor": the least an SDL2 + OpenGL 3.3 core
// program does to put a decoded picture on screen. Opens an 800 x 600 window, decodes one PNG
// file with libpng, compiles one shader program, draws the picture as a textured quad and
// presents, then waits for the window to be closed and exits.
//
//   startup_picture FILE.png
#include <SDL.h>
#include <epoxy/gl.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace
{
const char* const kVertexShader = R"(#version 330 core
out vec2 vUV;
void main()
{
    vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    vUV = vec2(p.x, 1.0 - p.y);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uPicture;
out vec4 oColor;
void main()
{
    oColor = texture(uPicture, vUV);
}
)";

GLuint Compile(GLenum fp_eKind, const char* fp_pszSource)
{
    const GLuint s = glCreateShader(fp_eKind);
    glShaderSource(s, 1, &fp_pszSource, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: startup_picture FILE.png\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* win = SDL_CreateWindow("startup picture", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, 800, 600, SDL_WINDOW_OPENGL);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (ctx == nullptr)
        return 1;
    SDL_GL_SetSwapInterval(0);

    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, argv[1]))
    {
        std::fprintf(stderr, "startup_picture: %s\n", img.message);
        return 1;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr))
    {
        std::fprintf(stderr, "startup_picture: %s\n", img.message);
        return 1;
    }

    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(img.width), GLsizei(img.height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    std::vector<png_byte>().swap(pixels);

    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!vs || !fs || !linked)
        return 1;
    glUseProgram(prog);
    glUniform1i(glGetUniformLocation(prog, "uPicture"), 0);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    // Presented again on every event, so the picture is back after an expose.
    bool quit = false;
    while (!quit)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(win);
        SDL_Event e;
        if (SDL_WaitEvent(&e) == 0)
            break;
        quit = e.type == SDL_QUIT;
    }
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteTextures(1, &tex);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
