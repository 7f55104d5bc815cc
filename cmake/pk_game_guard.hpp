// Forced into every game source (flow, interaction, teacher, rewards, ads) by CMakeLists.txt. The game
// talks to the engine only; the engine's libraries are linked privately, so headers that need an include
// path (SDL.h, Bullet) are not found, and the names below make the ones on the compiler's default path
// (sqlite3.h, GL/gl.h, SDL2/SDL.h, recastnavigation/, stb/) fail to compile as well.
#pragma GCC poison SDL_Init
#pragma GCC poison sqlite3_open
#pragma GCC poison glClear
#pragma GCC poison eglGetDisplay
#pragma GCC poison rcCreateHeightfield
#pragma GCC poison dtNavMesh
#pragma GCC poison dtCrowd
#pragma GCC poison btVector3
#pragma GCC poison stbtt_InitFont
#pragma GCC poison stbi_load
#pragma GCC poison stbi_write_png
