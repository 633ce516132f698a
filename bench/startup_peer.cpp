// Peer for the start-up benchmark: the least an SDL2 + OpenGL 3.3 core program does to put a
// picture on screen. Opens an 800 x 600 window, clears it to a grey-blue and presents, then
// waits for the window to be closed and exits.
#include <SDL.h>
#include <epoxy/gl.h>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* win = SDL_CreateWindow("startup peer", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, 800, 600, SDL_WINDOW_OPENGL);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (ctx == nullptr)
        return 1;
    SDL_GL_SetSwapInterval(0);
    // Presented again on every event, so the picture is back after an expose.
    bool quit = false;
    while (!quit)
    {
        glClearColor(0.25f, 0.35f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(win);
        SDL_Event e;
        if (SDL_WaitEvent(&e) == 0)
            break;
        quit = e.type == SDL_QUIT;
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
