#include "platform/render/static_batches.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh.hpp"
#include "platform/render/render_math.hpp"
#include "platform/scene/scene_object.hpp"

namespace pk {

namespace {

void put(float* dst, const Vec3& v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}

}  // namespace

void StaticBatches::build(const std::vector<MeshRenderer*>& renderers) {
    clear();
    for (MeshRenderer* r : renderers) {
        if (!r->is_static || !r->active())
            continue;
        auto it = std::find_if(batches_.begin(), batches_.end(),
                               [&](const Batch& b) { return b.pattern == r->pattern; });
        if (it == batches_.end()) {
            batches_.push_back(Batch{});
            batches_.back().pattern = r->pattern;
            it = batches_.end() - 1;
        }
        Batch& b = *it;
        MeshData mesh = make_mesh(shape_of(*r));
        Mat4 model = r->object().world_matrix() * translation(r->offset);
        Mat3 nm = normal_matrix(model);
        bool mirrored = determinant3(model) < 0;
        auto base = static_cast<uint32_t>(b.vertices.size());
        for (auto& v : mesh.vertices) {
            MergedVertex mv{};
            put(mv.pos, model.transform_point(v.pos));
            put(mv.normal, transform_normal(nm, v.normal));
            put(mv.color, r->color);
            put(mv.emissive, r->emissive);
            mv.pattern_scale = r->pattern_scale;
            b.vertices.push_back(mv);
        }
        auto first = static_cast<uint32_t>(b.all_indices.size());
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            // A mirroring transform turns the winding inside out; swap two corners to keep faces outward.
            uint32_t a = mesh.indices[i], c1 = mesh.indices[i + 1], c2 = mesh.indices[i + 2];
            if (mirrored)
                std::swap(c1, c2);
            b.all_indices.insert(b.all_indices.end(), {base + a, base + c1, base + c2});
        }
        b.entries.push_back(
            {r, first, static_cast<uint32_t>(mesh.indices.size()), r->object().transform_version(), true});
        r->merged_ = true;
    }
    for (auto& b : batches_)
        rebuild_shown(b);
}

void StaticBatches::clear() {
    for (auto& b : batches_)
        for (auto& e : b.entries)
            e.renderer->merged_ = false;
    batches_.clear();
}

void StaticBatches::update() {
    for (auto& b : batches_) {
        bool changed = false;
        for (size_t i = 0; i < b.entries.size();) {
            Entry& e = b.entries[i];
            if (e.renderer->object().transform_version() != e.transform_version) {
                // It moved: its merged vertices are stale, so it is drawn on its own from now on.
                e.renderer->merged_ = false;
                b.entries.erase(b.entries.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                continue;
            }
            bool shown = e.renderer->active();
            if (shown != e.shown) {
                e.shown = shown;
                changed = true;
            }
            ++i;
        }
        if (changed)
            rebuild_shown(b);
    }
}

void StaticBatches::forget(const MeshRenderer& r) {
    for (auto& b : batches_) {
        auto it = std::find_if(b.entries.begin(), b.entries.end(),
                               [&](const Entry& e) { return e.renderer == &r; });
        if (it == b.entries.end())
            continue;
        it->renderer->merged_ = false;
        b.entries.erase(it);
        rebuild_shown(b);
        return;
    }
}

size_t StaticBatches::object_count() const {
    size_t n = 0;
    for (auto& b : batches_)
        n += b.entries.size();
    return n;
}

void StaticBatches::rebuild_shown(Batch& b) {
    b.shown_indices.clear();
    for (auto& e : b.entries)
        if (e.shown)
            b.shown_indices.insert(b.shown_indices.end(), b.all_indices.begin() + e.first_index,
                                   b.all_indices.begin() + e.first_index + e.index_count);
    b.indices_changed = true;
}

}  // namespace pk
