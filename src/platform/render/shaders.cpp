/*
 * Supplies the GLSL text for five passes: depth, lit meshes, sky, particles and UI. In each pair
 * the vertex stage's outputs have to match the fragment stage's inputs in name and type, and the
 * attribute locations have to match the vertex buffers that feed them. The depth and mesh vertex
 * stages also share one position formula, so that the lit pass can land on depths already written.
 * Mesh and sky colours are worked out in linear light and leave through a square root, while
 * particle and UI colours pass through as given.
 */
#include "platform/render/shaders.hpp"

namespace pk::shaders {

// The normal is made unit length before the shadow offset, so u_normal_offset really is in metres;
// moving the lookup off the surface keeps a face from shadowing itself through the map's limited
// depth precision. Sun clip coordinates of -1 and 1 become 0 and 1 in all three axes, depth
// included, as the shadow comparison needs. The pattern position goes through u_pattern_space but
// the pattern normal stays in mesh space, so surface_uv picks the right plane only while that
// matrix keeps the mesh's axes in their places.
const char* const k_mesh_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
layout(location = 3) in vec3 a_emissive;
layout(location = 4) in float a_pattern_scale;

uniform mat4 u_view_proj;
uniform mat4 u_model;
uniform mat3 u_normal_mat;
uniform mat4 u_light_view_proj;
uniform mat4 u_pattern_space;   // mesh space to the space the pattern is laid out in
uniform float u_normal_offset;  // world metres the shadow lookup moves out along the normal

out vec3 v_normal;
// Constant over each renderer's triangles, so flat: software GL then sets up and interpolates less.
flat out vec3 v_color;
flat out vec3 v_emissive;
flat out float v_pattern_scale;
out vec3 v_pattern_pos;
out vec3 v_pattern_normal;
out vec3 v_light;  // shadow-map coordinates, 0..1

// The same position as the depth pass computes, to the bit, so the colour pass finds its depth equal.
invariant gl_Position;

void main() {
    vec4 world = u_model * vec4(a_pos, 1.0);
    vec3 n = normalize(u_normal_mat * a_normal);
    v_normal = n;
    v_color = a_color;
    v_emissive = a_emissive;
    v_pattern_scale = a_pattern_scale;
    v_pattern_pos = (u_pattern_space * vec4(a_pos, 1.0)).xyz;
    v_pattern_normal = a_normal;
    // The sun's projection is orthographic (w stays 1), so the map coordinates are affine in the position and
    // interpolate exactly: the divide and the scale to 0..1 are done here once per vertex.
    v_light = (u_light_view_proj * vec4(world.xyz + n * u_normal_offset, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = u_view_proj * world;
}
)";

// Compiled once per pattern and shadow setting (PATTERN 0 none, 1 tiles, 2 wood, 3 wallpaper, 4 grass,
// 5 carpet; SHADOWS 0 or 1): software GL runs both sides of every branch, so the choice is made by #if.
const char* const k_mesh_fs = R"(
in vec3 v_normal;
flat in vec3 v_color;
flat in vec3 v_emissive;
flat in float v_pattern_scale;
in vec3 v_pattern_pos;
in vec3 v_pattern_normal;
in vec3 v_light;

uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_sky;     // linear
uniform vec3 u_ground;  // linear
uniform float u_ambient;
uniform sampler2DShadow u_shadow;
uniform float u_shadow_texel;

out vec4 o_color;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

// Two surface coordinates in metres, taken across the axis the face looks along; for walls the first one runs
// horizontally and the second one up.
vec2 surface_uv(vec3 p, vec3 n) {
    vec3 a = abs(n);
    return a.y >= a.x && a.y >= a.z ? p.xz : (a.x >= a.z ? vec2(p.z, p.y) : p.xy);
}

// 1 inside a band of half-width w around every integer line of x, smoothed over aa.
float lines(float x, float w, float aa) {
    float d = abs(fract(x + 0.5) - 0.5);
    return 1.0 - smoothstep(w - aa, w + aa, d);
}

vec3 pattern(vec3 c, vec2 uv, float s, float fw) {
#if PATTERN == 1  // tiles, 0.5 m at scale 1
    float size = 0.5 * s;
    vec2 t = uv / size;
    float aa = fw / size;
    float grout = max(lines(t.x, 0.025, aa), lines(t.y, 0.025, aa));
    vec3 tile = c * (0.94 + 0.12 * hash(floor(t)));
    vec3 col = mix(tile, c * 0.62, grout);
    return mix(col, c * 0.93, smoothstep(0.08, 0.35, aa));
#elif PATTERN == 2  // wood planks running along the first coordinate
    float w = 0.16 * s;
    float row = floor(uv.y / w);
    float along = uv.x / s + hash(vec2(row, 7.0)) * 5.0;
    float seg = floor(along / 1.4);
    float id = hash(vec2(row, seg));
    float grain = noise(vec2(along * 1.5, uv.y / w * 5.0 + id * 13.0));
    float rings = fract(uv.y / w * 2.0 + grain * 2.2 + id * 3.0);
    float ring = smoothstep(0.0, 0.45, rings) * (1.0 - smoothstep(0.55, 1.0, rings));
    vec3 col = c * (0.80 + 0.22 * ring + (id - 0.5) * 0.22);
    float aa = fw / w;
    float gap = max(lines(uv.y / w, 0.02, aa), lines(along / 1.4, 0.004, fw / (1.4 * s)));
    col = mix(col, c * 0.45, gap * 0.8);
    return mix(col, c * 0.9, smoothstep(0.1, 0.4, aa));
#elif PATTERN == 3  // striped wallpaper: vertical stripes along the wall
    float period = 0.24 * s;
    float x = uv.x / period;
    float aa = fw / period;
    float band = smoothstep(0.5 - aa, 0.5 + aa, abs(fract(x) - 0.5) * 2.0);
    vec3 col = mix(c, c * 0.86, band);
    col = mix(col, c * 1.06, lines(x, 0.03, aa) * 0.7);
    return mix(col, c * 0.93, smoothstep(0.15, 0.45, aa));
#elif PATTERN == 4  // grass: patches of lighter and yellower blades
    vec2 p = uv / s;
    float n1 = noise(p * 0.8);
    float n2 = noise(p * 5.0);
    float n3 = noise(p * 31.0);
    float fine = 1.0 - smoothstep(0.01, 0.05, fw / s);
    vec3 col = c * (0.72 + 0.32 * n1 + 0.18 * n2 + 0.16 * (n3 - 0.5) * fine);
    return mix(col, col * vec3(1.18, 1.06, 0.62), smoothstep(0.55, 0.9, n1) * 0.6);
#elif PATTERN == 5  // carpet: fine fibres over soft mottling
    vec2 p = uv / s;
    float fibres = noise(p * 140.0) - 0.5;
    float fine = 1.0 - smoothstep(0.002, 0.012, fw / s);
    float mottle = noise(p * 3.0);
    return c * (0.9 + 0.14 * mottle + 0.22 * fibres * fine);
#else
    return c;
#endif
}

float sun_visibility(vec3 p) {
    // Two taps, each filtered over 2x2 texels by the sampler, half a texel either side.
    float d = u_shadow_texel * 0.5;
    float s = texture(u_shadow, vec3(p.xy + vec2(-d, d), p.z));
    s += texture(u_shadow, vec3(p.xy + vec2(d, -d), p.z));
    s *= 0.5;
    // Outside the shadow map everything is in the sun.
    float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
    return mix(1.0, s, inside);
}

void main() {
    vec3 c = clamp(v_color, 0.0, 1.0);
#if PATTERN != 0
    vec2 uv = surface_uv(v_pattern_pos, v_pattern_normal);
    float fw = max(length(fwidth(uv)), 1e-5);
    c = clamp(pattern(c, uv, max(v_pattern_scale, 0.01), fw), 0.0, 1.0);
#endif
    // Gamma 2 rather than 2.2: a square and a square root cost far less than pow under software GL.
    vec3 base = c * c;

    vec3 n = normalize(v_normal);
    float ndl = dot(n, u_to_sun);
#if SHADOWS
    float shadow = sun_visibility(v_light);
#else
    float shadow = 1.0;
#endif
    // The sun fades in over the last few degrees before a face turns away, so there is no hard terminator.
    float sun = clamp(ndl, 0.0, 1.0) * shadow * smoothstep(0.0, 0.08, ndl);
    vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5) * u_ambient;
    vec3 e = clamp(v_emissive, 0.0, 1.0);
    vec3 lit = base * (u_sun_color * sun + ambient) + e * e;
    o_color = vec4(sqrt(clamp(lit, 0.0, 1.0)), 1.0);
}
)";

// The model matrix is applied first and the view-projection second, exactly as in k_mesh_vs.
// Multiplying the two matrices beforehand would round differently, and the lit pass would then
// miss its equal depth in scattered pixels, so any change to this formula belongs in both shaders.
// Only the position is read, and u_view_proj is the sun's matrix when the shadow map is drawn.
const char* const k_depth_vs = R"(
layout(location = 0) in vec3 a_pos;
uniform mat4 u_view_proj;
uniform mat4 u_model;
invariant gl_Position;
void main() {
    vec4 world = u_model * vec4(a_pos, 1.0);
    gl_Position = u_view_proj * world;
}
)";

// The body is empty because the rasteriser writes depth by itself and there is no colour output.
// Adding a discard or a depth write here could make the result differ from the depth the lit pass
// compares with.
const char* const k_depth_fs = R"(
void main() {}
)";

// Drawn after the opaque meshes at the far plane, so only the pixels they left uncovered run it.
const char* const k_sky_vs = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_ndc = p * 2.0 - 1.0;
    gl_Position = vec4(v_ndc, 1.0, 1.0);
}
)";

// The view ray is rebuilt from the screen position, so v_ndc.x = 1 gives the right edge of the
// view. Upwards the square root makes the blend quick near the horizon: d.y = 0.25 is already
// halfway to the zenith colour. Downwards the ground tone is reached at d.y = -0.3. The wide glow
// is the tenth power of s and the tight one ends at the 2048th, about 0.73 one degree from the
// sun. Clamping s at zero matters because even powers would otherwise put a second sun opposite
// the first.
const char* const k_sky_fs = R"(
in vec2 v_ndc;
uniform vec3 u_forward;
uniform vec3 u_right;  // scaled by the half-width of the view at distance 1
uniform vec3 u_up;     // scaled by the half-height
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
out vec4 o_color;
void main() {
    vec3 d = normalize(u_forward + v_ndc.x * u_right + v_ndc.y * u_up);
    vec3 horizon = mix(u_sky, vec3(1.0), 0.45);
    vec3 zenith = u_sky * 0.7;
    // Powers by multiplication: pow() is slow under software GL.
    vec3 col = d.y >= 0.0 ? mix(horizon, zenith, sqrt(d.y))
                          : mix(horizon, u_ground * 0.8, smoothstep(0.0, 0.3, -d.y));
    float s = max(dot(d, u_to_sun), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
    float s1024 = s64 * s64;
    s1024 *= s1024;
    s1024 *= s1024;
    s1024 *= s1024;
    s1024 *= s1024;
    col += u_sun_color * (s1024 * 3.0 + s8 * s2 * 0.12);
    o_color = vec4(sqrt(clamp(col, 0.0, 1.0)), 1.0);
}
)";

// Corners arrive already placed in world space, so turning each quad towards the camera has to
// happen before the buffer is filled; no model matrix is applied here.
const char* const k_particle_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";

// Corner coordinates of 0..1 become -1..1, so r is 0 at the centre, 1 at the middle of an edge and
// about 1.41 at a corner. Opacity is full up to 0.45, half at 0.725 and zero from 1 on, which
// hides the quad's square outline. The colour is not multiplied by alpha, so the blend function
// has to do that.
const char* const k_particle_fs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    float r = length(v_uv * 2.0 - 1.0);
    o_color = vec4(v_color.rgb, v_color.a * (1.0 - smoothstep(0.45, 1.0, r)));
}
)";

// Pixels count from the top left with y downwards, hence the flipped y: on an 800 by 600 screen,
// (200, 150) becomes (-0.5, 0.5). Half size and style are interpolated, so all corners of a quad
// need the same values.
const char* const k_ui_vs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec2 a_half;
layout(location = 5) in vec2 a_style;  // corner radius in pixels, textured (0 or 1)
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec2 v_half;
out vec2 v_style;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_half = a_half;
    v_style = a_style;
    gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// The shape comes from the signed distance d to a rounded box, negative inside. With half size
// (50, 20) and radius 8, the centre gives -20 and full opacity, the middle of the right edge gives
// 0 and half, and the extreme corner gives about 3.3 and nothing. The radius is capped at the
// smaller half size so that the corner arcs cannot overlap. The atlas is sampled for plain quads
// too, but a textured flag of 0 ignores the result; for 1, its red channel scales the alpha.
const char* const k_ui_fs = R"(
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec2 v_half;
in vec2 v_style;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    float alpha = v_color.a;
    float r = min(v_style.x, min(v_half.x, v_half.y));
    vec2 q = abs(v_local) - v_half + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    alpha *= clamp(0.5 - d, 0.0, 1.0);
    float t = texture(u_atlas, v_uv).r;
    alpha *= mix(1.0, t, v_style.y);
    o_color = vec4(v_color.rgb, alpha);
}
)";

}  // namespace pk::shaders
