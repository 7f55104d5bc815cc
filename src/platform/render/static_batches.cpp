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

void StaticBatches::build(const std::vector<MeshRenderer*>& renderers, RoomGraph* rooms) {
    clear();
    // Each renderer's mesh in world space (every level of detail of a curved one) and the block of space it
    // belongs to, then merged in block order so that a block's triangles stay together in its batch.
    struct Candidate {
        MeshRenderer* renderer;
        std::vector<MeshData> meshes;  // by level of detail
        Vec3 lo, hi;
        float radius;             // bounding radius in world space
        std::array<int, 6> cell;  // size class (0 ordinary, 1 large), curved or not, rooms, then the cube
    };
    std::vector<Candidate> candidates;
    for (MeshRenderer* r : renderers) {
        if (!r->is_static || !r->active())
            continue;
        Candidate c{r, {}, {}, {}, 0, {}};
        ShapeParams shape = shape_of(*r);
        const int levels = is_curved(shape.shape) ? k_detail_levels : 1;
        for (int d = 0; d < levels; ++d) {
            shape.detail = d;
            c.meshes.push_back(make_mesh(shape));
        }
        Mat4 model = r->object().world_matrix() * translation(r->offset);
        Mat3 nm = normal_matrix(model);
        c.radius = c.meshes[0].bounding_radius() * max_scale(model);
        bool first = true;
        for (MeshData& m : c.meshes) {
            for (auto& v : m.vertices) {
                Vec3 p = model.transform_point(v.pos);
                c.lo = first ? p : Vec3{std::min(c.lo.x, p.x), std::min(c.lo.y, p.y), std::min(c.lo.z, p.z)};
                c.hi = first ? p : Vec3{std::max(c.hi.x, p.x), std::max(c.hi.y, p.y), std::max(c.hi.z, p.z)};
                first = false;
                v.pos = p;
                v.normal = transform_normal(nm, v.normal);
            }
            if (determinant3(model) < 0)
                // A mirroring transform turns the winding inside out; swap two corners to keep faces outward.
                for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
                    std::swap(m.indices[i + 1], m.indices[i + 2]);
        }
        // Large pieces (a lawn, a long wall) get coarser blocks of their own rather than stretching the
        // bounds of the small things around them.
        Vec3 extent = c.hi - c.lo;
        bool large = std::max({extent.x, extent.y, extent.z}) > 2 * k_chunk_size;
        float cube = large ? 4 * k_chunk_size : k_chunk_size;
        Vec3 centre = (c.lo + c.hi) * 0.5f;
        const auto in_rooms = rooms ? static_cast<int>(rooms->set_of(c.lo, c.hi)) : 0;
        c.cell = {large ? 1 : 0,
                  levels > 1 ? 1 : 0,
                  in_rooms,
                  static_cast<int>(std::floor(centre.x / cube)),
                  static_cast<int>(std::floor(centre.y / cube)),
                  static_cast<int>(std::floor(centre.z / cube))};
        candidates.push_back(std::move(c));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.cell < b.cell; });

    std::vector<std::array<int, 6>> last_cell;  // per batch, the block of its last chunk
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
        std::array<int, 6>& last = last_cell[static_cast<size_t>(it - batches_.begin())];
        // Candidates come sorted by block, so a block is new exactly when it differs from the batch's last.
        if (b.chunks.empty() || last != c.cell) {
            last = c.cell;
            b.chunks.push_back({c.lo, c.hi});
            b.chunks.back().rooms = static_cast<RoomGraph::SetId>(c.cell[2]);
        } else {
            Chunk& k = b.chunks.back();
            k.lo = {std::min(k.lo.x, c.lo.x), std::min(k.lo.y, c.lo.y), std::min(k.lo.z, c.lo.z)};
            k.hi = {std::max(k.hi.x, c.hi.x), std::max(k.hi.y, c.hi.y), std::max(k.hi.z, c.hi.z)};
        }
        if (c.meshes.size() > 1)
            b.chunks.back().detail_radius = std::max(b.chunks.back().detail_radius, c.radius);
        // Every level's vertices and triangles; the entry keeps where each level's triangles lie.
        std::array<uint32_t, k_detail_levels> first{}, count{};
        for (size_t d = 0; d < c.meshes.size(); ++d) {
            auto base = static_cast<uint32_t>(b.vertices.size());
            for (auto& v : c.meshes[d].vertices) {
                MergedVertex mv{};
                put(mv.pos, v.pos);
                put(mv.normal, v.normal);
                put(mv.color, r->color);
                put(mv.emissive, r->emissive);
                mv.pattern_scale = r->pattern_scale;
                b.vertices.push_back(mv);
            }
            first[d] = static_cast<uint32_t>(b.all_indices.size());
            count[d] = static_cast<uint32_t>(c.meshes[d].indices.size());
            for (uint32_t i : c.meshes[d].indices)
                b.all_indices.push_back(base + i);
        }
        Entry e{r,        first[0],
                count[0], r->object().transform_version(),
                true,     static_cast<uint32_t>(b.chunks.size() - 1),
                {},       {}};
        for (size_t d = 1; d < c.meshes.size(); ++d) {
            e.coarse_first[d - 1] = first[d];
            e.coarse_count[d - 1] = count[d];
        }
        b.entries.push_back(e);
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
    for (auto& k : b.chunks) {
        k.count = 0;
        k.coarse_count = {};
    }
    auto append = [&](uint32_t first, uint32_t count) {
        b.shown_indices.insert(b.shown_indices.end(), b.all_indices.begin() + first,
                               b.all_indices.begin() + first + count);
    };
    // Entries are in chunk order, so each chunk's shown triangles come out as one range per level of detail.
    for (size_t i = 0; i < b.entries.size();) {
        size_t end = i;
        while (end < b.entries.size() && b.entries[end].chunk == b.entries[i].chunk)
            ++end;
        Chunk& k = b.chunks[b.entries[i].chunk];
        k.first = static_cast<uint32_t>(b.shown_indices.size());
        for (size_t j = i; j < end; ++j)
            if (b.entries[j].shown) {
                append(b.entries[j].first_index, b.entries[j].index_count);
                k.count += b.entries[j].index_count;
            }
        for (size_t d = 0; d + 1 < k_detail_levels && k.detail_radius > 0; ++d) {
            k.coarse_first[d] = static_cast<uint32_t>(b.shown_indices.size());
            for (size_t j = i; j < end; ++j)
                if (b.entries[j].shown) {
                    append(b.entries[j].coarse_first[d], b.entries[j].coarse_count[d]);
                    k.coarse_count[d] += b.entries[j].coarse_count[d];
                }
        }
        i = end;
    }
    b.indices_changed = true;
}

}  // namespace pk
