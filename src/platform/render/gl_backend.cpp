// The OpenGL backend: one shadow map for the sun, a sky pass, the merged static batches and single renderers,
// particles and the UI, all with the GL functions of the window's context.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/error.hpp"
#include "platform/render/components.hpp"
#include "platform/render/gl_api.hpp"
#include "platform/render/image.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/render_math.hpp"
#include "platform/render/room_graph.hpp"
#include "platform/render/shaders.hpp"
#include "platform/render/static_batches.hpp"
#include "platform/render/window.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/draw_list.hpp"

namespace pk {

namespace {

// GL takes offsets into the bound buffer as pointers.
const void* buffer_offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

constexpr int k_shadow_size = 1024;
// The sun's box moves in steps of this many shadow-map texels, so a camera that moves a little leaves it
// where it was and the map of the static scene can be kept.
constexpr float k_shadow_step_texels = 64;
// A single renderer that has not moved for this many frames is drawn into the kept map of the static scene.
constexpr uint64_t k_settle_frames = 30;
// Curved casters go into the shadow map at this level of detail wherever the camera is, so the kept map
// stays valid while it moves; a shadow-map texel is larger than what the finer levels add.
constexpr int k_shadow_detail = 1;

struct GpuMesh {
    ShapeParams shape;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    float radius = 0;
};

struct GpuBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Uniform locations of the lit mesh program.
struct MeshProgram {
    GLuint id = 0;
    GLint view_proj = -1, model = -1, normal_mat = -1, light_view_proj = -1, pattern_space = -1,
          normal_offset = -1;
    GLint to_sun = -1, sun_color = -1, sky = -1, ground = -1, ambient = -1, shadow = -1, shadow_texel = -1;
    uint64_t frame = 0;  // the frame whose uniforms it holds
};

struct DepthProgram {
    GLuint id = 0;
    GLint view_proj = -1, model = -1;
};

// Lighting values in the form the shaders take them.
struct Light {
    Vec3 to_sun, sun_color, sky, ground;
    float ambient;
    bool shadows;
    float shadow_distance;
};

struct FrameUniforms {
    Mat4 view_proj;
    Mat4 light_view_proj;
    Light light{};
    float normal_offset = 0;
};

Vec3 srgb_to_linear(const Vec3& c) {
    auto f = [](float v) {
        return std::clamp(v, 0.0f, 1.0f) * std::clamp(v, 0.0f, 1.0f);
    };  // as the shaders do
    return {f(c.x), f(c.y), f(c.z)};
}

Light light_of(const Lighting* l) {
    static const Lighting defaults;
    const Lighting& src = l ? *l : defaults;
    Vec3 dir = src.sun_direction.normalized();
    if (dir.length_sq() == 0)
        dir = defaults.sun_direction.normalized();
    return {-dir,        src.sun_color, srgb_to_linear(src.sky_color),      srgb_to_linear(src.ground_color),
            src.ambient, src.shadows,   std::max(1.0f, src.shadow_distance)};
}

Mat4 scale_matrix(const Vec3& s) {
    return Mat4::trs({0, 0, 0}, Quat{}, s);
}

class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(Window& window)
        : window_(window), keep_(window.keep_alive()), offscreen_(window.offscreen()) {
        gl_.load([&](const char* name) { return window_.gl_proc(name); });
        build_programs();
        build_shadow_map();
        gl_.GenVertexArrays(1, &empty_vao_);
        make_dynamic_buffers();
        unsigned char white = 255;
        gl_.GenTextures(1, &white_tex_);
        gl_.BindTexture(GL_TEXTURE_2D, white_tex_);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
        set_sampling(GL_NEAREST);
        gl_.GenTextures(1, &atlas_tex_);
        // Faces wound so that cross(b - a, c - a) points out appear clockwise through a left-handed view.
        gl_.FrontFace(GL_CW);
        gl_.CullFace(GL_BACK);
        gl_.DepthFunc(GL_LEQUAL);
    }

    ~GlBackend() override {
        release_scene_target();
        release_batches();
        for (auto& m : meshes_)
            release(m);
        for (auto& by_pattern : mesh_programs_)
            for (auto& p : by_pattern)
                if (p.id)
                    gl_.DeleteProgram(p.id);
        GLuint programs[] = {depth_.id, sky_prog_, particle_prog_, ui_prog_};
        for (GLuint p : programs)
            gl_.DeleteProgram(p);
        GLuint fbos[] = {shadow_fbo_, static_shadow_fbo_};
        gl_.DeleteFramebuffers(2, fbos);
        GLuint textures[] = {shadow_tex_, static_shadow_tex_, white_tex_, atlas_tex_};
        gl_.DeleteTextures(4, textures);
        GLuint vaos[] = {empty_vao_, particle_vao_, ui_vao_};
        gl_.DeleteVertexArrays(3, vaos);
        GLuint buffers[] = {particle_vbo_, ui_vbo_};
        gl_.DeleteBuffers(2, buffers);
    }

    bool is_null() const override { return false; }

    void scene_loaded(const std::vector<MeshRenderer*>& meshes, const std::vector<Room*>& rooms,
                      const std::vector<Portal*>& portals) override {
        release_batches();
        forget_shadows();
        rooms_.build(rooms, portals);
        // Renderers kept from the last scene are placed in the new rooms when next drawn.
        for (auto& [r, st] : still_)
            st = {};
        batches_.build(meshes, &rooms_);
        gpu_batches_.resize(batches_.batches().size());
        for (size_t i = 0; i < gpu_batches_.size(); ++i)
            make_batch(gpu_batches_[i], batches_.batches()[i]);
    }

    void rooms_changed() override {
        rooms_.clear();
        for (auto& [r, st] : still_)
            st.rooms = 0;
        forget_shadows();
    }

    void scene_unloading() override {
        batches_.clear();
        rooms_.clear();
        release_batches();
        forget_shadows();
    }

    void mesh_removed(MeshRenderer& r) override {
        if (r.merged())
            batches_.forget(r);
        still_.erase(&r);
        rooms_.forget_blocker(r);
        if (kept_casters_.erase(&r))
            static_shadow_valid_ = false;
    }

    void draw(const RenderFrame& f) override {
        int frame_errors = stats_.gl_errors;
        stats_ = RenderStats{};
        stats_.gl_errors = frame_errors;
        PixelSize px = window_.drawable_size();
        width_ = px.width;
        height_ = px.height;
        if (width_ <= 0 || height_ <= 0)
            return;
        ++frames_;
        stats_.frames = frames_;
        batches_.update();
        upload_changed_batches();
        stats_.merged_batches = static_cast<int>(gpu_batches_.size());
        stats_.merged_objects = static_cast<int>(batches_.object_count());

        Light light = light_of(f.lighting);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.Viewport(0, 0, width_, height_);
        gl_.DepthMask(GL_TRUE);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (!f.camera) {
            Vec3 c = light.sky;
            auto g = [](float v) { return std::sqrt(v); };
            gl_.ClearColor(g(c.x), g(c.y), g(c.z), 1);
            gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // Below full size the view is drawn into a texture of its own and stretched to the window.
            int percent = std::clamp(f.scale_percent, 1, 100);
            view_w_ = std::max(1, (width_ * percent + 50) / 100);
            view_h_ = std::max(1, (height_ * percent + 50) / 100);
            bool scaled = (view_w_ != width_ || view_h_ != height_) && scene_target(view_w_, view_h_);
            if (!scaled) {
                view_w_ = width_;
                view_h_ = height_;
            }
            stats_.scale_percent = scaled ? percent : 100;
            if (!f.shadows)
                light.shadows = false;
            draw_scene(f, light, scaled ? scene_fbo_ : 0);
            if (scaled) {
                gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
                gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                gl_.BlitFramebuffer(0, 0, view_w_, view_h_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                                    GL_LINEAR);
                gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
            }
            gl_.Viewport(0, 0, width_, height_);
        }
        if (f.ui)
            draw_ui(*f.ui);
        for (int i = 0; i < 16 && gl_.GetError() != GL_NO_ERROR; ++i)
            ++stats_.gl_errors;
    }

    bool read_pixels(int& width, int& height, std::vector<uint8_t>& rgba) override {
        if (width_ <= 0 || height_ <= 0)
            return false;
        width = width_;
        height = height_;
        rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.ReadBuffer(GL_BACK);
        gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        flip_rows(rgba, width, height, 4);
        return true;
    }

    void finish() override { gl_.Finish(); }

    void present() override {
        window_.swap();
        // Without a display the swap returns at once; waiting here keeps frame times honest.
        if (offscreen_)
            gl_.Finish();
    }

    const RenderStats& stats() const override { return stats_; }

    std::string describe() const override {
        return (window_.gles() ? "OpenGL ES context: " : "OpenGL core context: ") + window_.gl_description();
    }

private:
    // ---- set-up ----------------------------------------------------------------------------------------

    GLuint compile(GLenum kind, const char* body, const char* name, const std::string& defines = "") {
        std::string src = window_.shader_header() + defines + body;
        GLuint s = gl_.CreateShader(kind);
        const char* text = src.c_str();
        gl_.ShaderSource(s, 1, &text, nullptr);
        gl_.CompileShader(s);
        GLint ok = 0;
        gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl_.GetShaderInfoLog(s, sizeof log, nullptr, log);
            gl_.DeleteShader(s);
            throw EngineError(std::string("shader ") + name +
                              (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                              " does not compile: " + log);
        }
        return s;
    }

    GLuint program(const char* vs, const char* fs, const char* name, const std::string& defines = "") {
        GLuint v = compile(GL_VERTEX_SHADER, vs, name, defines);
        GLuint f = compile(GL_FRAGMENT_SHADER, fs, name, defines);
        GLuint p = gl_.CreateProgram();
        gl_.AttachShader(p, v);
        gl_.AttachShader(p, f);
        gl_.LinkProgram(p);
        gl_.DeleteShader(v);
        gl_.DeleteShader(f);
        GLint ok = 0;
        gl_.GetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl_.GetProgramInfoLog(p, sizeof log, nullptr, log);
            gl_.DeleteProgram(p);
            throw EngineError(std::string("shader program ") + name + " does not link: " + log);
        }
        return p;
    }

    void build_programs() {
        depth_.id = program(shaders::k_depth_vs, shaders::k_depth_fs, "depth");
        depth_.view_proj = gl_.GetUniformLocation(depth_.id, "u_view_proj");
        depth_.model = gl_.GetUniformLocation(depth_.id, "u_model");
        sky_prog_ = program(shaders::k_sky_vs, shaders::k_sky_fs, "sky");
        particle_prog_ = program(shaders::k_particle_vs, shaders::k_particle_fs, "particle");
        ui_prog_ = program(shaders::k_ui_vs, shaders::k_ui_fs, "ui");
    }

    // The lit program for a pattern with or without sun shadows, built on first use; its per-frame uniforms
    // are set the first time it is used in a frame.
    const MeshProgram& use_mesh_program(SurfacePattern pattern, bool shadows) {
        MeshProgram& p = mesh_programs_[static_cast<size_t>(pattern)][shadows ? 1 : 0];
        if (!p.id) {
            std::string defines = "#define PATTERN " + std::to_string(static_cast<int>(pattern)) +
                                  "\n#define SHADOWS " + (shadows ? "1" : "0") + "\n";
            std::string name = "mesh/" + std::string(pattern_name(pattern)) + (shadows ? "/shadows" : "");
            p.id = program(shaders::k_mesh_vs, shaders::k_mesh_fs, name.c_str(), defines);
            auto u = [&](const char* n) { return gl_.GetUniformLocation(p.id, n); };
            p.view_proj = u("u_view_proj");
            p.model = u("u_model");
            p.normal_mat = u("u_normal_mat");
            p.light_view_proj = u("u_light_view_proj");
            p.pattern_space = u("u_pattern_space");
            p.normal_offset = u("u_normal_offset");
            p.to_sun = u("u_to_sun");
            p.sun_color = u("u_sun_color");
            p.sky = u("u_sky");
            p.ground = u("u_ground");
            p.ambient = u("u_ambient");
            p.shadow = u("u_shadow");
            p.shadow_texel = u("u_shadow_texel");
        }
        gl_.UseProgram(p.id);
        if (p.frame != frames_) {
            p.frame = frames_;
            const FrameUniforms& f = frame_uniforms_;
            gl_.UniformMatrix4fv(p.view_proj, 1, GL_FALSE, f.view_proj.m);
            gl_.UniformMatrix4fv(p.light_view_proj, 1, GL_FALSE, f.light_view_proj.m);
            gl_.Uniform1f(p.normal_offset, f.normal_offset);
            gl_.Uniform3f(p.to_sun, f.light.to_sun.x, f.light.to_sun.y, f.light.to_sun.z);
            gl_.Uniform3f(p.sun_color, f.light.sun_color.x, f.light.sun_color.y, f.light.sun_color.z);
            gl_.Uniform3f(p.sky, f.light.sky.x, f.light.sky.y, f.light.sky.z);
            gl_.Uniform3f(p.ground, f.light.ground.x, f.light.ground.y, f.light.ground.z);
            gl_.Uniform1f(p.ambient, f.light.ambient);
            gl_.Uniform1f(p.shadow_texel, 1.0f / k_shadow_size);
            gl_.Uniform1i(p.shadow, 0);
        }
        return p;
    }

    void set_sampling(GLint filter) {
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // The shadow map the lit shader samples, and the map of the static batches alone that it starts from
    // each time the moving casters change.
    void build_shadow_map() {
        shadow_ok_ = make_depth_target(shadow_tex_, shadow_fbo_, true) &&
                     make_depth_target(static_shadow_tex_, static_shadow_fbo_, false);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    bool make_depth_target(GLuint& tex, GLuint& fbo, bool compare) {
        gl_.GenTextures(1, &tex);
        gl_.BindTexture(GL_TEXTURE_2D, tex);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, k_shadow_size, k_shadow_size, 0,
                       GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        set_sampling(compare ? GL_LINEAR : GL_NEAREST);
        if (compare) {
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        gl_.GenFramebuffers(1, &fbo);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        GLenum none = GL_NONE;
        gl_.DrawBuffers(1, &none);
        gl_.ReadBuffer(GL_NONE);
        // A driver that cannot render depth-only just goes without sun shadows.
        return gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The texture target the view is drawn into below full size, made or resized to w x h; false when the
    // driver cannot render into it (the view is then drawn at full size).
    bool scene_target(int w, int h) {
        if (scene_fbo_ && scene_w_ == w && scene_h_ == h)
            return scene_ok_;
        release_scene_target();
        gl_.GenTextures(1, &scene_color_);
        gl_.BindTexture(GL_TEXTURE_2D, scene_color_);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        set_sampling(GL_LINEAR);
        gl_.GenTextures(1, &scene_depth_);
        gl_.BindTexture(GL_TEXTURE_2D, scene_depth_);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                       nullptr);
        set_sampling(GL_NEAREST);
        gl_.GenFramebuffers(1, &scene_fbo_);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_color_, 0);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, scene_depth_, 0);
        scene_ok_ = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        scene_w_ = w;
        scene_h_ = h;
        return scene_ok_;
    }

    void release_scene_target() {
        if (!scene_fbo_)
            return;
        gl_.DeleteFramebuffers(1, &scene_fbo_);
        GLuint textures[] = {scene_color_, scene_depth_};
        gl_.DeleteTextures(2, textures);
        scene_fbo_ = scene_color_ = scene_depth_ = 0;
    }

    void make_dynamic_buffers() {
        gl_.GenVertexArrays(1, &particle_vao_);
        gl_.GenBuffers(1, &particle_vbo_);
        gl_.BindVertexArray(particle_vao_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
        const GLsizei ps = sizeof(ParticleVertex);
        attrib(0, 3, ps, offsetof(ParticleVertex, pos));
        attrib(1, 2, ps, offsetof(ParticleVertex, uv));
        attrib(2, 4, ps, offsetof(ParticleVertex, rgba));

        gl_.GenVertexArrays(1, &ui_vao_);
        gl_.GenBuffers(1, &ui_vbo_);
        gl_.BindVertexArray(ui_vao_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
        const GLsizei us = sizeof(UiVertex);
        attrib(0, 2, us, offsetof(UiVertex, pos));
        attrib(1, 2, us, offsetof(UiVertex, uv));
        attrib(2, 4, us, offsetof(UiVertex, rgba));
        attrib(3, 2, us, offsetof(UiVertex, local));
        attrib(4, 2, us, offsetof(UiVertex, half));
        attrib(5, 2, us, offsetof(UiVertex, style));
        gl_.BindVertexArray(0);
    }

    void attrib(GLuint index, GLint size, GLsizei stride, size_t offset) {
        gl_.EnableVertexAttribArray(index);
        gl_.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, buffer_offset(offset));
    }

    // ---- meshes and batches ----------------------------------------------------------------------------

    void release(GpuMesh& m) {
        gl_.DeleteVertexArrays(1, &m.vao);
        gl_.DeleteBuffers(1, &m.vbo);
        gl_.DeleteBuffers(1, &m.ibo);
    }

    void release_batches() {
        for (auto& b : gpu_batches_) {
            gl_.DeleteVertexArrays(1, &b.vao);
            gl_.DeleteBuffers(1, &b.vbo);
            gl_.DeleteBuffers(1, &b.ibo);
        }
        gpu_batches_.clear();
    }

    // The GPU mesh of a shape, made on first use and kept for the run.
    const GpuMesh& mesh_for(const ShapeParams& shape) {
        for (auto& m : meshes_)
            if (m.shape == shape)
                return m;
        MeshData data = make_mesh(shape);
        GpuMesh m;
        m.shape = shape;
        m.count = static_cast<GLsizei>(data.indices.size());
        m.radius = data.bounding_radius();
        gl_.GenVertexArrays(1, &m.vao);
        gl_.GenBuffers(1, &m.vbo);
        gl_.GenBuffers(1, &m.ibo);
        gl_.BindVertexArray(m.vao);
        gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                       data.vertices.data(), GL_STATIC_DRAW);
        attrib(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, pos));
        attrib(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                       GL_STATIC_DRAW);
        gl_.BindVertexArray(0);
        meshes_.push_back(m);
        return meshes_.back();
    }

    void make_batch(GpuBatch& g, StaticBatches::Batch& b) {
        gl_.GenVertexArrays(1, &g.vao);
        gl_.GenBuffers(1, &g.vbo);
        gl_.GenBuffers(1, &g.ibo);
        gl_.BindVertexArray(g.vao);
        gl_.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(MergedVertex)),
                       b.vertices.data(), GL_STATIC_DRAW);
        const GLsizei s = sizeof(MergedVertex);
        attrib(0, 3, s, offsetof(MergedVertex, pos));
        attrib(1, 3, s, offsetof(MergedVertex, normal));
        attrib(2, 3, s, offsetof(MergedVertex, color));
        attrib(3, 3, s, offsetof(MergedVertex, emissive));
        attrib(4, 1, s, offsetof(MergedVertex, pattern_scale));
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl_.BindVertexArray(0);
        b.vertices_changed = false;
        upload_indices(g, b);
    }

    void upload_indices(GpuBatch& g, StaticBatches::Batch& b) {
        gl_.BindVertexArray(g.vao);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(b.shown_indices.size() * sizeof(uint32_t)),
                       b.shown_indices.empty() ? nullptr : b.shown_indices.data(), GL_DYNAMIC_DRAW);
        gl_.BindVertexArray(0);
        g.count = static_cast<GLsizei>(b.shown_indices.size());
        b.indices_changed = false;
    }

    void upload_changed_batches() {
        auto& bs = batches_.batches();
        for (size_t i = 0; i < bs.size(); ++i)
            if (bs[i].indices_changed) {
                upload_indices(gpu_batches_[i], bs[i]);
                forget_shadows();
            }
    }

    // Draws the chunks of batch `i` that `pick` chooses, neighbouring ones in one call; `pick(chunk)` gives
    // the level of detail to draw it at, or -1 to leave it out. Returns the calls made and adds the triangles
    // drawn to `triangles`.
    template <class Pick>
    int draw_chunks(size_t i, const Pick& pick, long& triangles) {
        const GpuBatch& g = gpu_batches_[i];
        if (g.count == 0)
            return 0;
        int calls = 0;
        uint32_t first = 0, count = 0;
        auto flush = [&] {
            if (count == 0)
                return;
            if (calls == 0)
                gl_.BindVertexArray(g.vao);
            gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                             buffer_offset(static_cast<size_t>(first) * sizeof(uint32_t)));
            ++calls;
            triangles += count / 3;
            count = 0;
        };
        for (const StaticBatches::Chunk& k : batches_.batches()[i].chunks) {
            if (k.count == 0)
                continue;
            int detail = pick(k);
            if (detail < 0)
                continue;
            auto [k_first, k_count] = k.range(detail);
            if (count > 0 && first + count != k_first)
                flush();
            if (count == 0)
                first = k_first;
            count += k_count;
        }
        flush();
        return calls;
    }

    // The level of detail of a chunk of curved shapes in this frame's view, by the size on screen of its
    // largest shape at the chunk's nearest point.
    int view_detail(const StaticBatches::Chunk& k) const {
        if (k.detail_radius == 0)
            return 0;
        Vec3 nearest{std::clamp(eye_.x, k.lo.x, k.hi.x), std::clamp(eye_.y, k.lo.y, k.hi.y),
                     std::clamp(eye_.z, k.lo.z, k.hi.z)};
        return detail_for_screen_radius(
            screen_radius(k.detail_radius, (nearest - eye_).length(), fov_, view_h_));
    }

    // Whether a chunk is drawn in this frame's view, and at which level of detail (-1: not drawn).
    int pick_for_view(const StaticBatches::Chunk& k, const Frustum& frustum) const {
        if (!frustum.sees_box(k.lo, k.hi) || (cull_rooms_ && !rooms_.sees(k.rooms, k.lo, k.hi)))
            return -1;
        return view_detail(k);
    }

    // Whether a chunk casts into the sun's map: in its box, and in a room the light of a seen room can come
    // from.
    int pick_for_shadow(const StaticBatches::Chunk& k, const Frustum& frustum) const {
        if (!frustum.sees_box(k.lo, k.hi) || (cull_rooms_ && !rooms_.lit(k.rooms)))
            return -1;
        return k.detail_radius > 0 ? k_shadow_detail : 0;
    }

    // ---- the frame -------------------------------------------------------------------------------------

    struct Single {
        const MeshRenderer* r;
        const GpuMesh* mesh;         // at the level of detail of this frame's view
        const GpuMesh* shadow_mesh;  // at the shadow map's
        Mat4 model;
        RoomGraph::SetId rooms;
    };

    void collect_singles(const RenderFrame& f) {
        singles_.clear();
        for (MeshRenderer* r : *f.meshes) {
            if (r->merged() || !r->active())
                continue;
            Still& st = still_[r];
            ShapeParams shape = shape_of(*r);
            if (!st.levels[0] || !(st.levels[0]->shape == shape)) {
                const int levels = is_curved(shape.shape) ? k_detail_levels : 1;
                for (int d = 0; d < k_detail_levels; ++d) {
                    shape.detail = std::min(d, levels - 1);
                    st.levels[static_cast<size_t>(d)] = &mesh_for(shape);
                }
                st.mesh = nullptr;
            }
            Mat4 model = r->object().world_matrix() * translation(r->offset);
            float radius = st.levels[0]->radius * max_scale(model);
            Vec3 centre = model.transform_point({0, 0, 0});
            if (st.mesh != st.levels[0] || !same(st.model, model)) {
                Vec3 half{radius, radius, radius};
                st = {st.levels[0], model, frames_, st.levels, rooms_.set_of(centre - half, centre + half)};
            }
            int detail = is_curved(r->mesh)
                             ? detail_for_screen_radius(screen_radius(
                                   radius, std::max(0.0f, (centre - eye_).length() - radius), fov_, view_h_))
                             : 0;
            singles_.push_back({r, st.levels[static_cast<size_t>(detail)],
                                st.levels[is_curved(r->mesh) ? k_shadow_detail : 0], model, st.rooms});
        }
    }

    bool visible(const Frustum& fr, const Single& s) const {
        return fr.sees(s.model.transform_point({0, 0, 0}), s.mesh->radius * max_scale(s.model));
    }

    // Seen by this frame's view: in the frustum, and through the rectangle of a room it touches.
    bool seen(const Frustum& fr, const Single& s) const {
        if (!visible(fr, s))
            return false;
        if (!cull_rooms_)
            return true;
        Vec3 c = s.model.transform_point({0, 0, 0});
        float r = s.mesh->radius * max_scale(s.model);
        return rooms_.sees(s.rooms, c - Vec3{r, r, r}, c + Vec3{r, r, r});
    }

    // Casting into the sun's map: in its box, and in a room the light of a seen room can come from.
    bool casts(const Frustum& fr, const Single& s) const {
        return visible(fr, s) && (!cull_rooms_ || rooms_.lit(s.rooms));
    }

    void draw_scene(const RenderFrame& f, Light light, GLuint target) {
        const SceneObject& eye = f.camera->object();
        Vec3 eye_pos = eye.position();
        Quat eye_rot = eye.rotation();
        float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        float near_clip = std::max(1e-3f, f.camera->near_clip);
        float far_clip = std::max(near_clip * 2, f.camera->far_clip);
        float fov = std::clamp(f.camera->fov, 1.0f, 170.0f);
        Mat4 view_proj = perspective(fov, aspect, near_clip, far_clip) * view_matrix(eye_pos, eye_rot);
        eye_ = eye_pos;
        fov_ = fov;
        cull_rooms_ = f.room_culling && !rooms_.empty();
        if (cull_rooms_) {
            rooms_.look(eye_pos, view_proj);
            stats_.rooms_seen = rooms_.seen_count();
        }
        collect_singles(f);
        // Seen from rooms the outside cannot reach through open portals, the view has no sky in it and no
        // sunlight: the walls and the roof keep the sun off everything it shows, so it is lit by the ambient
        // light alone, without the shadow map.
        const bool sky_seen = !cull_rooms_ || rooms_.seen(rooms_.outside());
        if (cull_rooms_ && !rooms_.lit_rooms()[rooms_.outside()]) {
            light.sun_color = {0, 0, 0};
            light.shadows = false;
        }

        bool shadows = light.shadows && shadow_ok_;
        Mat4 light_vp;
        float texel = 0;
        if (shadows) {
            light_vp = shadow_matrix(light, eye_pos, eye_rot.rotate({0, 0, 1}), texel);
            draw_shadow_map(light_vp);
        }

        gl_.BindFramebuffer(GL_FRAMEBUFFER, target);
        gl_.Viewport(0, 0, view_w_, view_h_);
        gl_.Clear(GL_DEPTH_BUFFER_BIT);

        // Depth first, then colour only where a surface is the nearest: every pixel runs the lit shader once,
        // however many walls stand behind each other.
        Frustum frustum(view_proj);
        // Single renderers are in it too: doors left out of it let whole rooms behind them be shaded.
        stats_.prepass_draw_calls = draw_view_depth(view_proj, frustum);
        gl_.DepthMask(GL_FALSE);
        gl_.Enable(GL_DEPTH_TEST);
        gl_.Enable(GL_CULL_FACE);
        gl_.Disable(GL_BLEND);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, shadow_tex_);
        frame_uniforms_ = {view_proj, light_vp, light, texel * 1.5f};

        Mat4 identity;
        Mat3 identity3;
        gl_.FrontFace(GL_CW);
        const auto& bs = batches_.batches();
        for (size_t i = 0; i < gpu_batches_.size(); ++i) {
            if (gpu_batches_[i].count == 0)
                continue;
            const MeshProgram& p = use_mesh_program(bs[i].pattern, shadows);
            gl_.UniformMatrix4fv(p.model, 1, GL_FALSE, identity.m);
            gl_.UniformMatrix3fv(p.normal_mat, 1, GL_FALSE, identity3.m);
            gl_.UniformMatrix4fv(p.pattern_space, 1, GL_FALSE, identity.m);
            int calls = draw_chunks(
                i, [&](const StaticBatches::Chunk& k) { return pick_for_view(k, frustum); },
                stats_.triangles);
            stats_.draw_calls += calls;
            stats_.mesh_draw_calls += calls;
        }

        for (const Single& s : singles_) {
            if (!seen(frustum, s))
                continue;
            const MeshRenderer& r = *s.r;
            const MeshProgram& p = use_mesh_program(r.pattern, shadows);
            Mat3 nm = normal_matrix(s.model);
            Mat4 pattern_space = scale_matrix(r.object().lossy_scale()) * translation(r.offset);
            gl_.UniformMatrix4fv(p.model, 1, GL_FALSE, s.model.m);
            gl_.UniformMatrix3fv(p.normal_mat, 1, GL_FALSE, nm.m);
            gl_.UniformMatrix4fv(p.pattern_space, 1, GL_FALSE, pattern_space.m);
            gl_.FrontFace(determinant3(s.model) < 0 ? GL_CCW : GL_CW);
            gl_.BindVertexArray(s.mesh->vao);
            gl_.VertexAttrib3f(2, r.color.x, r.color.y, r.color.z);
            gl_.VertexAttrib3f(3, r.emissive.x, r.emissive.y, r.emissive.z);
            gl_.VertexAttrib1f(4, r.pattern_scale);
            gl_.DrawElements(GL_TRIANGLES, s.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++stats_.draw_calls;
            ++stats_.mesh_draw_calls;
            ++stats_.single_objects;
            stats_.triangles += s.mesh->count / 3;
        }
        gl_.FrontFace(GL_CW);
        gl_.BindVertexArray(0);

        if (sky_seen)
            draw_sky(light, eye_rot, fov, aspect);
        if (f.particles && !f.particles->empty())
            draw_particles(*f.particles, view_proj, eye_pos, eye_rot);
    }

    // The sun's view-projection: an orthographic box around the part of the scene in front of the camera,
    // moved in whole shadow-map texels so shadow edges stay put while the camera moves.
    Mat4 shadow_matrix(const Light& light, const Vec3& eye, const Vec3& forward, float& texel) {
        float extent = light.shadow_distance;
        Vec3 travel = -light.to_sun;
        Vec3 up = std::abs(travel.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        Quat rot = Quat::look_rotation(travel, up);
        Vec3 r = rot.rotate({1, 0, 0}), u = rot.rotate({0, 1, 0}), fw = rot.rotate({0, 0, 1});
        Vec3 centre = eye + forward * (extent * 0.5f);
        texel = 2 * extent / k_shadow_size;
        // Whole steps of texels across the light, so shadow edges do not crawl; the same steps along it, so
        // the depths stored for the static scene stay valid while the box stays put.
        float step = texel * k_shadow_step_texels;
        float cx = std::floor(dot(centre, r) / step) * step;
        float cy = std::floor(dot(centre, u) / step) * step;
        float cz = std::floor(dot(centre, fw) / step) * step;
        Vec3 snapped = r * cx + u * cy + fw * cz;
        float depth = extent + 60.0f + step;  // tall things outside the box still cast into it
        return orthographic(extent, extent, -depth, depth) * view_matrix(snapped, rot);
    }

    // Brings the shadow map up to date: the static batches are drawn into their own map only when the sun's
    // box moved or a batch changed, and the map sampled is that one plus the moving casters, redrawn only
    // when one of them moved, came or went.
    void draw_shadow_map(const Mat4& light_vp) {
        Frustum frustum(light_vp);
        // Single renderers that have kept still for a while go into the kept map with the static batches;
        // the others are drawn over it each time one of them moves. The kept map is drawn again when the box
        // moves, when one of the renderers in it moves or goes, or when another one has settled.
        bool box_moved = !static_shadow_valid_ || !same(light_vp, static_shadow_vp_);
        casters_.clear();
        settled_.clear();
        size_t kept_seen = 0;
        for (const Single& s : singles_) {
            if (!casts(frustum, s))
                continue;
            bool settled = frames_ - still_[s.r].since >= k_settle_frames;
            if (settled)
                settled_.push_back(&s);
            auto kept = kept_casters_.find(s.r);
            if (kept != kept_casters_.end() && kept->second.mesh == s.shadow_mesh &&
                same(kept->second.model, s.model)) {
                ++kept_seen;
                continue;
            }
            if (settled)
                box_moved = true;
            casters_.push_back({s.shadow_mesh, s.model});
        }
        if (kept_seen != kept_casters_.size())
            box_moved = true;
        // The kept map holds the casters of the rooms lit when it was drawn: others lit now need it again.
        static const std::vector<char> k_everything;
        const std::vector<char>& lit = cull_rooms_ ? rooms_.lit_rooms() : k_everything;
        if (lit != kept_lit_)
            box_moved = true;
        if (box_moved) {
            kept_casters_.clear();
            casters_.clear();
            kept_lit_ = lit;
            for (const Single* s : settled_)
                kept_casters_[s->r] = {s->shadow_mesh, s->model};
            for (const Single& s : singles_)
                if (casts(frustum, s) && !kept_casters_.count(s.r))
                    casters_.push_back({s.shadow_mesh, s.model});
        }
        if (!box_moved && shadow_valid_ && casters_ == drawn_casters_)
            return;
        gl_.Viewport(0, 0, k_shadow_size, k_shadow_size);
        // Both faces cast (a single plane must too); the slope-scaled offset keeps lit faces clear of acne.
        gl_.Enable(GL_POLYGON_OFFSET_FILL);
        gl_.PolygonOffset(1.5f, 3.0f);
        if (box_moved) {
            gl_.BindFramebuffer(GL_FRAMEBUFFER, static_shadow_fbo_);
            gl_.Clear(GL_DEPTH_BUFFER_BIT);
            stats_.shadow_draw_calls += draw_static_casters(light_vp, frustum);
            for (const auto& [r, c] : kept_casters_) {
                gl_.UniformMatrix4fv(depth_.model, 1, GL_FALSE, c.model.m);
                gl_.BindVertexArray(c.mesh->vao);
                gl_.DrawElements(GL_TRIANGLES, c.mesh->count, GL_UNSIGNED_INT, nullptr);
                ++stats_.shadow_draw_calls;
                ++stats_.draw_calls;
            }
            static_shadow_vp_ = light_vp;
            static_shadow_valid_ = true;
        }
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, static_shadow_fbo_);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
        gl_.BlitFramebuffer(0, 0, k_shadow_size, k_shadow_size, 0, 0, k_shadow_size, k_shadow_size,
                            GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        gl_.UseProgram(depth_.id);
        gl_.UniformMatrix4fv(depth_.view_proj, 1, GL_FALSE, light_vp.m);
        gl_.Disable(GL_CULL_FACE);
        gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthMask(GL_TRUE);
        for (const Caster& c : casters_) {
            gl_.UniformMatrix4fv(depth_.model, 1, GL_FALSE, c.model.m);
            gl_.BindVertexArray(c.mesh->vao);
            gl_.DrawElements(GL_TRIANGLES, c.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++stats_.shadow_draw_calls;
            ++stats_.draw_calls;
        }
        gl_.BindVertexArray(0);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_.Disable(GL_POLYGON_OFFSET_FILL);
        drawn_casters_ = casters_;
        shadow_valid_ = true;
    }

    static bool same(const Mat4& a, const Mat4& b) { return std::equal(a.m, a.m + 16, b.m); }

    // The shadow maps no longer match the scene (it changed, or it is a new one).
    void forget_shadows() {
        static_shadow_valid_ = false;
        shadow_valid_ = false;
        kept_casters_.clear();
    }

    // Sets up a depth-only pass through `vp`, culling back faces or not.
    void begin_depth(const Mat4& vp, bool cull_back_faces) {
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthMask(GL_TRUE);
        gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        if (cull_back_faces)
            gl_.Enable(GL_CULL_FACE);
        else
            gl_.Disable(GL_CULL_FACE);
        gl_.FrontFace(GL_CW);
        gl_.UseProgram(depth_.id);
        gl_.UniformMatrix4fv(depth_.view_proj, 1, GL_FALSE, vp.m);
        Mat4 identity;
        gl_.UniformMatrix4fv(depth_.model, 1, GL_FALSE, identity.m);
    }

    void end_depth(int calls) {
        gl_.FrontFace(GL_CW);
        gl_.BindVertexArray(0);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        stats_.draw_calls += calls;
    }

    // The depth of everything this frame's view sees (static batches and single renderers), back faces
    // culled; returns the number of draw calls.
    int draw_view_depth(const Mat4& vp, const Frustum& frustum) {
        begin_depth(vp, true);
        int calls = 0;
        long triangles = 0;
        for (size_t i = 0; i < gpu_batches_.size(); ++i)
            calls += draw_chunks(
                i, [&](const StaticBatches::Chunk& k) { return pick_for_view(k, frustum); }, triangles);
        for (const Single& s : singles_) {
            if (!seen(frustum, s))
                continue;
            gl_.UniformMatrix4fv(depth_.model, 1, GL_FALSE, s.model.m);
            gl_.FrontFace(determinant3(s.model) < 0 ? GL_CCW : GL_CW);
            gl_.BindVertexArray(s.mesh->vao);
            gl_.DrawElements(GL_TRIANGLES, s.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++calls;
        }
        end_depth(calls);
        return calls;
    }

    // The static batches' casters into the sun's map through `vp` (both faces); returns the draw calls.
    int draw_static_casters(const Mat4& vp, const Frustum& frustum) {
        begin_depth(vp, false);
        int calls = 0;
        long triangles = 0;
        for (size_t i = 0; i < gpu_batches_.size(); ++i)
            calls += draw_chunks(
                i, [&](const StaticBatches::Chunk& k) { return pick_for_shadow(k, frustum); }, triangles);
        end_depth(calls);
        return calls;
    }

    void draw_sky(const Light& light, const Quat& eye_rot, float fov, float aspect) {
        float t = std::tan(radians(fov) * 0.5f);
        Vec3 f = eye_rot.rotate({0, 0, 1}), r = eye_rot.rotate({1, 0, 0}) * (t * aspect),
             u = eye_rot.rotate({0, 1, 0}) * t;
        // At the far plane behind everything drawn: depth test on, depth writes off.
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthMask(GL_FALSE);
        gl_.Disable(GL_CULL_FACE);
        gl_.Disable(GL_BLEND);
        gl_.UseProgram(sky_prog_);
        auto set3 = [&](const char* n, const Vec3& v) {
            gl_.Uniform3f(gl_.GetUniformLocation(sky_prog_, n), v.x, v.y, v.z);
        };
        set3("u_forward", f);
        set3("u_right", r);
        set3("u_up", u);
        set3("u_sky", light.sky);
        set3("u_ground", light.ground);
        set3("u_to_sun", light.to_sun);
        set3("u_sun_color", light.sun_color);
        gl_.BindVertexArray(empty_vao_);
        gl_.DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.draw_calls;
        gl_.BindVertexArray(0);
        gl_.DepthMask(GL_TRUE);
    }

    struct ParticleVertex {
        float pos[3];
        float uv[2];
        float rgba[4];
    };

    void draw_particles(const std::vector<ParticleDraw>& ps, const Mat4& view_proj, const Vec3& eye,
                        const Quat& eye_rot) {
        // Back to front, so overlapping sprites blend in the right order.
        order_.resize(ps.size());
        for (size_t i = 0; i < ps.size(); ++i)
            order_[i] = {(ps[i].pos - eye).length_sq(), i};
        std::sort(order_.begin(), order_.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        Vec3 right = eye_rot.rotate({1, 0, 0}), up = eye_rot.rotate({0, 1, 0});
        particle_verts_.clear();
        for (auto& [d, i] : order_) {
            const ParticleDraw& p = ps[i];
            Vec3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
            const Vec3 corners[4] = {p.pos - rx - uy, p.pos + rx - uy, p.pos + rx + uy, p.pos - rx + uy};
            const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k : {0, 1, 2, 0, 2, 3})
                particle_verts_.push_back({{corners[k].x, corners[k].y, corners[k].z},
                                           {uvs[k][0], uvs[k][1]},
                                           {p.r, p.g, p.b, p.a}});
        }
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthMask(GL_FALSE);
        gl_.Disable(GL_CULL_FACE);
        gl_.Enable(GL_BLEND);
        gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl_.UseProgram(particle_prog_);
        gl_.UniformMatrix4fv(gl_.GetUniformLocation(particle_prog_, "u_view_proj"), 1, GL_FALSE, view_proj.m);
        gl_.BindVertexArray(particle_vao_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
        gl_.BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(particle_verts_.size() * sizeof(ParticleVertex)),
                       particle_verts_.data(), GL_STREAM_DRAW);
        gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particle_verts_.size()));
        ++stats_.draw_calls;
        gl_.BindVertexArray(0);
        gl_.DepthMask(GL_TRUE);
        gl_.Disable(GL_BLEND);
    }

    struct UiVertex {
        float pos[2];
        float uv[2];
        float rgba[4];
        float local[2];
        float half[2];
        float style[2];
    };

    void draw_ui(const UiDrawList& ui) {
        if (ui.quads.empty())
            return;
        bool have_atlas = ui.atlas && ui.atlas->width > 0 && ui.atlas->height > 0;
        if (have_atlas && (ui.atlas != atlas_src_ || ui.atlas->version != atlas_version_))
            upload_atlas(*ui.atlas);
        ui_verts_.clear();
        for (const UiQuad& q : ui.quads) {
            float cx = (q.x0 + q.x1) * 0.5f, cy = (q.y0 + q.y1) * 0.5f;
            float hx = std::abs(q.x1 - q.x0) * 0.5f, hy = std::abs(q.y1 - q.y0) * 0.5f;
            float textured = q.textured && have_atlas ? 1.0f : 0.0f;
            const float xs[4] = {q.x0, q.x1, q.x1, q.x0}, ys[4] = {q.y0, q.y0, q.y1, q.y1};
            const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
            for (int k : {0, 1, 2, 0, 2, 3})
                ui_verts_.push_back({{xs[k], ys[k]},
                                     {us[k], vs[k]},
                                     {q.color.r, q.color.g, q.color.b, q.color.a},
                                     {xs[k] - cx, ys[k] - cy},
                                     {hx, hy},
                                     {std::max(0.0f, q.corner_radius), textured}});
        }
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.Disable(GL_DEPTH_TEST);
        gl_.Disable(GL_CULL_FACE);
        gl_.Enable(GL_BLEND);
        gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl_.UseProgram(ui_prog_);
        // Quads come in window coordinates, which are drawable pixels but on high-density desktop screens.
        PixelSize ws = window_.window_size();
        if (ws.width <= 0 || ws.height <= 0)
            ws = {width_, height_};
        gl_.Uniform2f(gl_.GetUniformLocation(ui_prog_, "u_screen"), static_cast<float>(ws.width),
                      static_cast<float>(ws.height));
        gl_.Uniform1i(gl_.GetUniformLocation(ui_prog_, "u_atlas"), 0);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, have_atlas ? atlas_tex_ : white_tex_);
        gl_.BindVertexArray(ui_vao_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_verts_.size() * sizeof(UiVertex)),
                       ui_verts_.data(), GL_STREAM_DRAW);
        gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui_verts_.size()));
        ++stats_.draw_calls;
        gl_.BindVertexArray(0);
        gl_.Disable(GL_BLEND);
    }

    void upload_atlas(const UiAtlas& atlas) {
        size_t need = static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height);
        if (atlas.alpha.size() < need)
            throw EngineError("UI atlas of " + std::to_string(atlas.width) + "x" +
                              std::to_string(atlas.height) + " holds only " +
                              std::to_string(atlas.alpha.size()) + " texels");
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, atlas_tex_);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                       atlas.alpha.data());
        set_sampling(GL_LINEAR);
        atlas_src_ = &atlas;
        atlas_version_ = atlas.version;
    }

    Window& window_;
    std::shared_ptr<void> keep_;
    bool offscreen_;
    gl::Api gl_;
    std::array<std::array<MeshProgram, 2>, 6> mesh_programs_{};  // by pattern, then without/with shadows
    FrameUniforms frame_uniforms_;
    DepthProgram depth_;
    GLuint sky_prog_ = 0, particle_prog_ = 0, ui_prog_ = 0;
    GLuint shadow_tex_ = 0, shadow_fbo_ = 0, static_shadow_tex_ = 0, static_shadow_fbo_ = 0;
    bool shadow_ok_ = false;
    // What the shadow maps hold: the sun's box of the static map, and the moving casters drawn over it.
    struct Caster {
        const GpuMesh* mesh;
        Mat4 model;
        bool operator==(const Caster& o) const { return mesh == o.mesh && same(model, o.model); }
    };
    Mat4 static_shadow_vp_;
    bool static_shadow_valid_ = false, shadow_valid_ = false;
    std::vector<Caster> casters_, drawn_casters_;
    // Where each single renderer was last seen and since which frame it has stood there; those drawn into
    // the kept map, and the ones settled this frame.
    struct Still {
        const GpuMesh* mesh = nullptr;
        Mat4 model;
        uint64_t since = 0;
        std::array<const GpuMesh*, k_detail_levels> levels{};  // its shape at each level of detail
        RoomGraph::SetId rooms = 0;                            // the rooms it touches where it stands
    };
    std::unordered_map<const MeshRenderer*, Still> still_;
    std::unordered_map<const MeshRenderer*, Caster> kept_casters_;
    std::vector<const Single*> settled_;
    std::vector<char> kept_lit_;  // the rooms whose casters the kept map holds (empty: every room)
    RoomGraph rooms_;
    // This frame's view, for levels of detail and room culling.
    Vec3 eye_;
    float fov_ = 60;
    int view_w_ = 1280, view_h_ = 720;  // pixels of the 3D view (the window's below full scale)
    bool cull_rooms_ = false;
    GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
    int scene_w_ = 0, scene_h_ = 0;
    bool scene_ok_ = false;
    GLuint empty_vao_ = 0, particle_vao_ = 0, particle_vbo_ = 0, ui_vao_ = 0, ui_vbo_ = 0;
    GLuint white_tex_ = 0, atlas_tex_ = 0;
    const UiAtlas* atlas_src_ = nullptr;
    uint64_t atlas_version_ = 0;
    std::deque<GpuMesh> meshes_;  // stable addresses: a frame's singles point into it
    StaticBatches batches_;
    std::vector<GpuBatch> gpu_batches_;
    std::vector<Single> singles_;
    std::vector<std::pair<float, size_t>> order_;
    std::vector<ParticleVertex> particle_verts_;
    std::vector<UiVertex> ui_verts_;
    RenderStats stats_;
    uint64_t frames_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> make_gl_backend(Window& window) {
    return std::make_unique<GlBackend>(window);
}

}  // namespace pk
