#include "platform/render/static_batches.hpp"

#include <algorithm>
#include <array>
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
    // Each renderer's mesh in world space and the block of space it belongs to, then merged in block order so
    // that a block's triangles stay together in its batch.
    struct Candidate {
        MeshRenderer* renderer;
        MeshData mesh;
        Vec3 lo, hi;
        std::array<int, 4> cell;  // size class (0 ordinary, 1 large), then the cube it centres in
    };
    std::vector<Candidate> candidates;
    for (MeshRenderer* r : renderers) {
        if (!r->is_static || !r->active())
            continue;
        Candidate c{r, make_mesh(shape_of(*r)), {}, {}, {}};
        Mat4 model = r->object().world_matrix() * translation(r->offset);
        Mat3 nm = normal_matrix(model);
        bool first = true;
        for (auto& v : c.mesh.vertices) {
            Vec3 p = model.transform_point(v.pos);
            c.lo = first ? p : Vec3{std::min(c.lo.x, p.x), std::min(c.lo.y, p.y), std::min(c.lo.z, p.z)};
            c.hi = first ? p : Vec3{std::max(c.hi.x, p.x), std::max(c.hi.y, p.y), std::max(c.hi.z, p.z)};
            first = false;
            v.pos = p;
            v.normal = transform_normal(nm, v.normal);
        }
        if (determinant3(model) < 0)
            // A mirroring transform turns the winding inside out; swap two corners to keep faces outward.
            for (size_t i = 0; i + 2 < c.mesh.indices.size(); i += 3)
                std::swap(c.mesh.indices[i + 1], c.mesh.indices[i + 2]);
        // Large pieces (a lawn, a long wall) get coarser blocks of their own rather than stretching the
        // bounds of the small things around them.
        Vec3 extent = c.hi - c.lo;
        bool large = std::max({extent.x, extent.y, extent.z}) > 2 * k_chunk_size;
        float cube = large ? 4 * k_chunk_size : k_chunk_size;
        Vec3 centre = (c.lo + c.hi) * 0.5f;
        c.cell = {large ? 1 : 0, static_cast<int>(std::floor(centre.x / cube)),
                  static_cast<int>(std::floor(centre.y / cube)),
                  static_cast<int>(std::floor(centre.z / cube))};
        candidates.push_back(std::move(c));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.cell < b.cell; });

    std::vector<std::array<int, 4>> last_cell;  // per batch, the block of its last chunk
    for (Candidate& c : candidates) {
        MeshRenderer* r = c.renderer;
        auto it = std::find_if(batches_.begin(), batches_.end(),
                               [&](const Batch& b) { return b.pattern == r->pattern; });
        if (it == batches_.end()) {
            batches_.push_back(Batch{});
            batches_.back().pattern = r->pattern;
            last_cell.emplace_back();
            it = batches_.end() - 1;
        }
        Batch& b = *it;
        std::array<int, 4>& last = last_cell[static_cast<size_t>(it - batches_.begin())];
        // Candidates come sorted by block, so a block is new exactly when it differs from the batch's last.
        if (b.chunks.empty() || last != c.cell) {
            last = c.cell;
            b.chunks.push_back({c.lo, c.hi, 0, 0});
        } else {
            Chunk& k = b.chunks.back();
            k.lo = {std::min(k.lo.x, c.lo.x), std::min(k.lo.y, c.lo.y), std::min(k.lo.z, c.lo.z)};
            k.hi = {std::max(k.hi.x, c.hi.x), std::max(k.hi.y, c.hi.y), std::max(k.hi.z, c.hi.z)};
        }
        auto base = static_cast<uint32_t>(b.vertices.size());
        for (auto& v : c.mesh.vertices) {
            MergedVertex mv{};
            put(mv.pos, v.pos);
            put(mv.normal, v.normal);
            put(mv.color, r->color);
            put(mv.emissive, r->emissive);
            mv.pattern_scale = r->pattern_scale;
            b.vertices.push_back(mv);
        }
        auto first = static_cast<uint32_t>(b.all_indices.size());
        for (uint32_t i : c.mesh.indices)
            b.all_indices.push_back(base + i);
        b.entries.push_back({r, first, static_cast<uint32_t>(c.mesh.indices.size()),
                             r->object().transform_version(), true,
                             static_cast<uint32_t>(b.chunks.size() - 1)});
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
    for (auto& k : b.chunks)
        k.count = 0;
    // Entries are in chunk order, so each chunk's shown triangles come out as one range.
    for (auto& e : b.entries) {
        Chunk& k = b.chunks[e.chunk];
        if (k.count == 0)
            k.first = static_cast<uint32_t>(b.shown_indices.size());
        if (e.shown) {
            b.shown_indices.insert(b.shown_indices.end(), b.all_indices.begin() + e.first_index,
                                   b.all_indices.begin() + e.first_index + e.index_count);
            k.count += e.index_count;
        }
    }
    b.indices_changed = true;
}

}  // namespace pk
