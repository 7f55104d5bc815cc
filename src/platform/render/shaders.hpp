#pragma once
// GLSL sources of the renderer, written in the common subset of GLSL 3.30 core and GLSL ES 3.00; the
// context's
// "#version" line (Window::shader_header) goes in front of each at run time.

namespace pk::shaders {

// Lit scene meshes: sun with shadow map, hemisphere ambient, procedural patterns. Vertex inputs: 0 position,
// 1 normal, 2 colour, 3 emissive, 4 pattern scale.
extern const char* const k_mesh_vs;
extern const char* const k_mesh_fs;
// Depth only: the sun's shadow map, and the depth pass before the lit one.
extern const char* const k_depth_vs;
extern const char* const k_depth_fs;
// Full-screen sky gradient with the sun's glow, drawn behind everything.
extern const char* const k_sky_vs;
extern const char* const k_sky_fs;
// Camera-facing soft round particles: 0 position, 1 corner uv, 2 rgba.
extern const char* const k_particle_vs;
extern const char* const k_particle_fs;
// Screen-space UI quads: 0 pixel position, 1 atlas uv, 2 rgba, 3 offset from the quad centre, 4 half size,
// 5 corner radius and textured flag.
extern const char* const k_ui_vs;
extern const char* const k_ui_fs;

}  // namespace pk::shaders
