#pragma once
// Static renderers merged into shared vertex buffers, one per surface pattern, so a whole house draws in a
// handful of calls. Vertices are in world space and carry their own colours; every renderer keeps its index
// range, so hiding one only rebuilds its batch's index list, and one whose object moves leaves the batch for
// good (it is then drawn on its own). Within a batch the renderers are kept together by the block of space
// they stand in (chunks with a bounding box each), so a view draws only the index ranges of the chunks it
// can see. Chunks are also kept apart by the rooms they touch (when the scene has rooms), so a view draws
// only the rooms it sees, and curved shapes go into chunks of their own holding every level of detail, so a
// far chunk draws its coarse triangles. CPU side only: the GL backend uploads what changed.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/components.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/room_graph.hpp"

namespace pk {

struct MergedVertex {
    float pos[3];
    float normal[3];
    float color[3];
    float emissive[3];
    float pattern_scale;
};

class StaticBatches {
public:
    using Coarse = std::array<uint32_t, k_detail_levels - 1>;  // by level of detail 1, 2, ...
    struct Entry {
        MeshRenderer* renderer;
        uint32_t first_index;  // into Batch::all_indices: the triangles at full detail
        uint32_t index_count;
        uint64_t transform_version;  // of its object when merged
        bool shown;
        uint32_t chunk;       // into Batch::chunks
        Coarse coarse_first;  // the coarser levels of a curved shape (counts 0 for the others)
        Coarse coarse_count;
    };
    // Renderers of one block of space: their bounds, and where their shown triangles lie in shown_indices (at
    // full detail, then at each coarser level when the chunk holds curved shapes).
    struct Chunk {
        Vec3 lo, hi;         // world bounds of every entry of the chunk, shown or not
        uint32_t first = 0;  // into Batch::shown_indices
        uint32_t count = 0;
        Coarse coarse_first{};
        Coarse coarse_count{};
        RoomGraph::SetId rooms = 0;  // the rooms its entries touch
        float detail_radius = 0;     // largest bounding radius of its curved shapes; 0: no levels of detail
        // Where its triangles at level of detail `d` lie in shown_indices.
        std::pair<uint32_t, uint32_t> range(int d) const {
            return d == 0 || detail_radius == 0 ? std::pair{first, count}
                                                : std::pair{coarse_first[d - 1], coarse_count[d - 1]};
        }
    };
    struct Batch {
        SurfacePattern pattern;
        std::vector<MergedVertex> vertices;
        std::vector<uint32_t> all_indices;    // every entry's triangles
        std::vector<uint32_t> shown_indices;  // those of the entries shown now
        std::vector<Entry> entries;           // in chunk order
        std::vector<Chunk> chunks;
        bool indices_changed = true;   // shown_indices differ from what was last uploaded
        bool vertices_changed = true;  // vertices differ from what was last uploaded
    };

    StaticBatches() = default;
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;
    // Leaves the renderers alone: clear() them first while they still live.
    ~StaticBatches() = default;

    // Merges every static renderer of `renderers` that is active now (earlier batches are dropped first);
    // with `rooms`, each chunk holds renderers touching the same rooms.
    void build(const std::vector<MeshRenderer*>& renderers, RoomGraph* rooms = nullptr);
    // Drops every batch; their renderers go back to being drawn one by one.
    void clear();
    // Follows shown flags and drops renderers whose object moved; call once a frame before drawing.
    void update();
    // Takes a renderer that is being destroyed out of its batch.
    void forget(const MeshRenderer& r);
    const std::vector<Batch>& batches() const { return batches_; }
    std::vector<Batch>& batches() { return batches_; }
    // Renderers in the batches now, shown or not.
    size_t object_count() const;

    // Edge of the cubes of space that group renderers into chunks, metres.
    static constexpr float k_chunk_size = 4.0f;

private:
    static void rebuild_shown(Batch& b);
    std::vector<Batch> batches_;
};

}  // namespace pk
