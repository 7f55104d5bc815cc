/*
 * Checks how static meshes are merged into one batch per surface pattern. Each test loads a small
 * JSON scene, hands its MeshRenderers to build(), and then reads the vertices, index lists and
 * chunks directly. Tests that afterwards hide, disable or move an object call update() before
 * looking at the batches again. Hiding is reversible and keeps the object's entry, while moving
 * ends the merge for good. The later tests cover the split into chunks by place, curvature and
 * rooms, and the winding of mirrored objects.
 */
#include "platform/render/static_batches.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render.hpp"
#include "platform/render/room_graph.hpp"
#include "platform/store/progress_store.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

// A run with the render components registered but no renderer: the batches are tested on their own.
class StaticBatchesTest : public ::testing::Test {
protected:
    // Types have to be registered before load(), because the scene loader refuses a component type
    // it does not know.
    void SetUp() override {
        engine_ = std::make_unique<Engine>(test_data_dir(), make_memory_store());
        engine_->log().set_stderr(false);
        register_render_components(engine_->registry());
        engine_->begin_run(1);
    }
    void TearDown() override { engine_->shutdown(); }

    // Has to run before scene(), mesh() or all(), which use the engine's current scene without a
    // null check.
    void load(const std::string& json) {
        engine_->scenes().add_scene_text("batches", json);
        engine_->load_scene("batches");
    }
    Scene& scene() { return *engine_->scene(); }
    // find_path() also reaches hidden objects, which find() skips, so this works for /hidden_box.
    // Neither lookup is checked: the path must name an object that has a MeshRenderer.
    MeshRenderer& mesh(const char* path) { return *scene().find_path(path)->get<MeshRenderer>(); }
    std::vector<MeshRenderer*> all() { return scene().all_of<MeshRenderer>(); }
    // Gives null when no batch has the pattern. The pointer leads into the list inside batches_,
    // so tests that keep it across update() rely on the batches staying where they are.
    const StaticBatches::Batch* batch(SurfacePattern p) {
        for (auto& b : batches_.batches())
            if (b.pattern == p)
                return &b;
        return nullptr;
    }

    // Members are destroyed in reverse order, so batches_, whose entries point at renderers, goes
    // before the engine object.
    std::unique_ptr<Engine> engine_;
    StaticBatches batches_;
};

// Four of the six objects can be merged. door opts out and hidden_box is not shown at load, and
// like crate they name no pattern, so taking either in by mistake would enlarge the batch that
// should hold crate alone.
const char* k_room = R"({"objects": [
    {"name": "floor", "components": [{"type": "MeshRenderer", "size": [4, 0.1, 4], "pattern": "tiles"}]},
    {"name": "wall_a", "transform": {"position": [0, 1, 2]},
     "components": [{"type": "MeshRenderer", "size": [4, 2, 0.1], "pattern": "wallpaper"}]},
    {"name": "wall_b", "transform": {"position": [2, 1, 0], "rotation": [0, 90, 0]},
     "components": [{"type": "MeshRenderer", "size": [4, 2, 0.1], "pattern": "wallpaper", "color": [1, 0, 0]}]},
    {"name": "crate", "transform": {"position": [1, 0.5, 1]}, "components": [{"type": "MeshRenderer"}]},
    {"name": "door", "components": [{"type": "MeshRenderer", "static": false}]},
    {"name": "hidden_box", "shown": false, "components": [{"type": "MeshRenderer"}]}]})";

TEST_F(StaticBatchesTest, groups_static_renderers_shown_at_load_by_pattern) {
    load(k_room);
    batches_.build(all());
    // The merged objects use three patterns: tiles for the floor, wallpaper for both walls and
    // none for the crate.
    EXPECT_EQ(batches_.batches().size(), 3u);
    EXPECT_EQ(batches_.object_count(), 4u);
    ASSERT_NE(batch(SurfacePattern::wallpaper), nullptr);
    EXPECT_EQ(batch(SurfacePattern::wallpaper)->entries.size(), 2u);
    // A box has 6 faces of 2 triangles, which makes 36 indices, so two walls give 72.
    EXPECT_EQ(batch(SurfacePattern::wallpaper)->shown_indices.size(), 72u);
    EXPECT_TRUE(mesh("/wall_b").merged());
    EXPECT_FALSE(mesh("/door").merged()) << "not static";
    EXPECT_FALSE(mesh("/hidden_box").merged()) << "not shown at load";

    // Vertices are in world space with the renderer's own colour: wall_b stands at x = 2, turned.
    const auto& wb = batch(SurfacePattern::wallpaper)->vertices;
    // wall_b is 0.1 thick and turned by 90 degrees, so its corners lie at x = 1.95 and 2.05, just
    // inside the 0.051 tolerance. wall_a also reaches x = 2, so the colour is needed to tell them
    // apart. The expected 24 is 4 vertices for each of 6 faces.
    int red_at_x2 = 0;
    for (auto& v : wb)
        if (v.color[0] == 1 && v.color[1] == 0 && std::abs(v.pos[0] - 2) < 0.051f)
            ++red_at_x2;
    EXPECT_EQ(red_at_x2, 24);
}

TEST_F(StaticBatchesTest, hiding_drops_only_that_renderers_triangles_until_shown_again) {
    load(k_room);
    batches_.build(all());
    auto* none = batch(SurfacePattern::none);
    ASSERT_NE(none, nullptr);
    ASSERT_EQ(none->shown_indices.size(), 36u);
    auto* walls = batch(SurfacePattern::wallpaper);
    std::vector<uint32_t> both = walls->shown_indices;
    // Clear the flags left from building, so that one found set below can only come from the
    // update() under test.
    for (auto& b : batches_.batches())
        b.indices_changed = false;

    scene().find("wall_a")->set_shown(false);
    batches_.update();
    EXPECT_TRUE(walls->indices_changed);
    EXPECT_FALSE(none->indices_changed) << "other batches are left alone";
    ASSERT_EQ(walls->shown_indices.size(), 36u);
    // What is left is exactly wall_b's triangles.
    const auto& entry_b = walls->entries[1];
    EXPECT_TRUE(std::equal(walls->shown_indices.begin(), walls->shown_indices.end(),
                           walls->all_indices.begin() + entry_b.first_index));

    // find() no longer sees the hidden wall, so it has to be reached by path.
    scene().find_path("/wall_a")->set_shown(true);
    batches_.update();
    // The list must come back in the same order, not just with the same triangles.
    EXPECT_EQ(walls->shown_indices, both);

    // A disabled renderer counts as hidden too.
    mesh("/crate").set_enabled(false);
    batches_.update();
    EXPECT_TRUE(none->shown_indices.empty());
    // Hidden and disabled renderers still count as merged, unlike one that has moved.
    EXPECT_EQ(batches_.object_count(), 4u);
}

TEST_F(StaticBatchesTest, renderer_whose_object_moves_leaves_for_good) {
    load(k_room);
    batches_.build(all());
    SceneObject* crate = scene().find("crate");
    crate->set_local_position({3, 0.5f, 1});
    batches_.update();
    EXPECT_FALSE(crate->get<MeshRenderer>()->merged());
    EXPECT_EQ(batches_.object_count(), 3u);
    // The batch itself remains, with nothing to show, after its last renderer has left.
    EXPECT_TRUE(batch(SurfacePattern::none)->shown_indices.empty());
    crate->set_local_position({1, 0.5f, 1});
    batches_.update();
    EXPECT_FALSE(crate->get<MeshRenderer>()->merged()) << "the merged copy is not taken back";
}

TEST_F(StaticBatchesTest, moving_a_parent_counts_as_moving) {
    load(R"({"objects": [{"name": "table", "children": [
        {"name": "leg", "components": [{"type": "MeshRenderer"}]}]}]})");
    batches_.build(all());
    ASSERT_TRUE(mesh("/table/leg").merged());
    // The leg has no transform of its own, so it sits at the table's origin. This turn changes its
    // orientation but not its position, so comparing positions alone would miss the move.
    scene().find("table")->set_local_euler({0, 45, 0});
    batches_.update();
    EXPECT_FALSE(mesh("/table/leg").merged());
}

TEST_F(StaticBatchesTest, forget_and_clear_hand_renderers_back) {
    load(k_room);
    batches_.build(all());
    // forget() releases one renderer and takes the count from 4 to 3, and clear() then releases
    // the rest and drops the batches.
    batches_.forget(mesh("/crate"));
    EXPECT_FALSE(mesh("/crate").merged());
    EXPECT_EQ(batches_.object_count(), 3u);
    batches_.clear();
    EXPECT_FALSE(mesh("/floor").merged());
    EXPECT_TRUE(batches_.batches().empty());
}

// Boxes of one pattern in two places far apart, and a lawn larger than a chunk under both.
const char* k_two_rooms = R"({"objects": [
    {"name": "a1", "transform": {"position": [0.5, 0.5, 0.5]}, "components": [{"type": "MeshRenderer"}]},
    {"name": "b1", "transform": {"position": [20.5, 0.5, 0.5]}, "components": [{"type": "MeshRenderer"}]},
    {"name": "a2", "transform": {"position": [1.5, 0.5, 1.5]}, "components": [{"type": "MeshRenderer"}]},
    {"name": "lawn", "components": [{"type": "MeshRenderer", "size": [60, 0.1, 60]}]},
    {"name": "b2", "transform": {"position": [21.5, 2.5, 0.5]}, "components": [{"type": "MeshRenderer"}]}]})";

TEST_F(StaticBatchesTest, renderers_are_grouped_into_chunks_by_place_with_their_bounds) {
    load(k_two_rooms);
    batches_.build(all());
    ASSERT_EQ(batches_.batches().size(), 1u);
    const auto& b = batches_.batches()[0];
    ASSERT_EQ(b.chunks.size(), 3u) << "the boxes near the origin, those near x = 20, the lawn";
    // Looks the chunk up through the entry's index on each call, which also works for a hidden
    // renderer because its entry stays.
    auto chunk_of = [&](const char* path) -> const StaticBatches::Chunk& {
        for (auto& e : b.entries)
            if (e.renderer == &mesh(path))
                return b.chunks[e.chunk];
        throw std::runtime_error(std::string("no entry for ") + path);
    };
    // b1 stands between a1 and a2 in the scene, yet a chunk is one unbroken index range, so
    // build() has to gather a chunk's triangles instead of following scene order.
    EXPECT_EQ(&chunk_of("/a1"), &chunk_of("/a2"));
    EXPECT_EQ(&chunk_of("/b1"), &chunk_of("/b2"));
    EXPECT_NE(&chunk_of("/a1"), &chunk_of("/b1"));
    EXPECT_NE(&chunk_of("/lawn"), &chunk_of("/a1")) << "a large piece does not stretch a small chunk";
    const auto& near = chunk_of("/a1");
    // The boxes are 1 wide and centred at x = 0.5 and 1.5, so together they span 0 to 2. In the
    // other chunk b2 is centred at y = 2.5 and reaches 3.
    EXPECT_NEAR(near.lo.x, 0, 1e-5);
    EXPECT_NEAR(near.hi.x, 2, 1e-5);
    EXPECT_NEAR(near.hi.y, 1, 1e-5);
    EXPECT_NEAR(chunk_of("/b1").hi.y, 3, 1e-5);

    // Every chunk's range holds exactly its entries' triangles, and the ranges cover the shown list.
    auto check_ranges = [&] {
        size_t covered = 0;
        for (size_t c = 0; c < b.chunks.size(); ++c) {
            std::vector<uint32_t> expect;
            // Rebuild the expected range from the entries, in entry order and without the hidden
            // ones.
            for (auto& e : b.entries)
                if (e.chunk == c && e.shown)
                    expect.insert(expect.end(), b.all_indices.begin() + e.first_index,
                                  b.all_indices.begin() + e.first_index + e.index_count);
            const auto& k = b.chunks[c];
            // A failed ASSERT leaves only this lambda, not the whole test. The bound on the next
            // line has to hold before std::equal reads from the shown list.
            ASSERT_EQ(k.count, expect.size()) << "chunk " << c;
            ASSERT_LE(k.first + k.count, b.shown_indices.size());
            EXPECT_TRUE(std::equal(expect.begin(), expect.end(), b.shown_indices.begin() + k.first))
                << "chunk " << c;
            covered += k.count;
        }
        EXPECT_EQ(covered, b.shown_indices.size());
    };
    check_ranges();
    // Hiding one renderer of a chunk, then every one of another, keeps the ranges exact.
    scene().find("a1")->set_shown(false);
    batches_.update();
    check_ranges();
    EXPECT_EQ(chunk_of("/a2").count, 36u);
    scene().find("b1")->set_shown(false);
    scene().find("b2")->set_shown(false);
    batches_.update();
    check_ranges();
    // A chunk with everything hidden stays in the list with a count of 0, so the chunk numbers
    // held by entries remain valid.
    EXPECT_EQ(chunk_of("/b1").count, 0u);
    scene().find_path("/b1")->set_shown(true);
    batches_.update();
    check_ranges();
}

TEST_F(StaticBatchesTest, curved_shapes_keep_every_level_of_detail_in_chunks_of_their_own) {
    load(R"({"objects": [
        {"name": "crate", "components": [{"type": "MeshRenderer"}]},
        {"name": "ball", "transform": {"position": [0.5, 0.5, 0.5]},
         "components": [{"type": "MeshRenderer", "mesh": "sphere", "radius": 0.3}]},
        {"name": "pot", "transform": {"position": [1, 0.5, 0.5]},
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.6, "height": 0.4}]}]})");
    batches_.build(all());
    const auto& b = batches_.batches().at(0);
    ASSERT_EQ(b.chunks.size(), 2u) << "the box apart from the two curved shapes";
    const StaticBatches::Chunk* curved = nullptr;
    // The three shapes stand close together, so place alone would not part them. A detail_radius
    // above 0 marks the chunk that has levels of detail.
    for (const auto& k : b.chunks)
        if (k.detail_radius > 0)
            curved = &k;
    ASSERT_NE(curved, nullptr);
    // The tolerance admits the cylinder's bare radius of 0.6 as well as its half diagonal,
    // sqrt(0.36 + 0.04) = 0.632, but not the sum of both radii, 0.9.
    EXPECT_NEAR(curved->detail_radius, 0.6f, 0.05f) << "the larger of the two";
    // Each level holds both shapes, each coarser than the one before, and lies inside the shown list.
    size_t full = make_mesh({MeshShape::sphere, {}, 0.3f, 1, 0}).indices.size() +
                  make_mesh({MeshShape::cylinder, {}, 0.6f, 0.4f, 0}).indices.size();
    EXPECT_EQ(curved->range(0).second, full);
    for (int d = 1; d < k_detail_levels; ++d) {
        auto [first, count] = curved->range(d);
        EXPECT_LT(count, curved->range(d - 1).second);
        EXPECT_GT(count, 0u);
        EXPECT_LE(first + count, b.shown_indices.size());
    }
    // Hiding a shape takes it out of every level.
    scene().find("ball")->set_shown(false);
    batches_.update();
    // Only the cylinder is left. Checking level 2 as well shows that the coarser ranges are
    // repacked along with the full one.
    EXPECT_EQ(curved->range(0).second, make_mesh({MeshShape::cylinder, {}, 0.6f, 0.4f, 0}).indices.size());
    EXPECT_EQ(curved->range(2).second, make_mesh({MeshShape::cylinder, {}, 0.6f, 0.4f, 2}).indices.size());
}

TEST_F(StaticBatchesTest, with_rooms_a_chunk_holds_only_renderers_touching_the_same_rooms) {
    load(R"({"objects": [
        {"name": "a", "transform": {"position": [1, 1, 1]}, "components": [{"type": "Room", "size": [2, 2, 2]}]},
        {"name": "b", "transform": {"position": [3, 1, 1]}, "components": [{"type": "Room", "size": [2, 2, 2]}]},
        {"name": "in_a", "transform": {"position": [0.5, 0.5, 0.5]}, "components": [{"type": "MeshRenderer"}]},
        {"name": "in_b", "transform": {"position": [3, 0.5, 0.5]}, "components": [{"type": "MeshRenderer"}]},
        {"name": "wall", "transform": {"position": [2, 1, 1]},
         "components": [{"type": "MeshRenderer", "size": [0.1, 2, 2]}]},
        {"name": "also_in_a", "transform": {"position": [1.2, 0.5, 1.5]}, "components": [{"type": "MeshRenderer"}]}]})");
    RoomGraph rooms;
    // The graph has to be built before the batches, since build() reads it to sort renderers by
    // the rooms they touch.
    rooms.build(scene().all_of<Room>(), {});
    batches_.build(all(), &rooms);
    const auto& b = batches_.batches().at(0);
    // Room a spans x from 0 to 2 and room b from 2 to 4. The wall spans 1.95 to 2.05 and so
    // touches both, while the boxes each stay within one room.
    ASSERT_EQ(b.chunks.size(), 3u) << "a, b, and the wall between them, all in one block of space";
    auto chunk_of = [&](const char* name) {
        for (auto& e : b.entries)
            if (e.renderer == &mesh(name))
                return e.chunk;
        throw std::runtime_error(std::string("no entry for ") + name);
    };
    EXPECT_EQ(chunk_of("/in_a"), chunk_of("/also_in_a"));
    EXPECT_NE(chunk_of("/in_a"), chunk_of("/wall"));
    EXPECT_NE(chunk_of("/in_b"), chunk_of("/wall"));
    // These corners are the wall's own bounds: centre (2, 1, 1) plus and minus half of its size
    // (0.1, 2, 2).
    EXPECT_EQ(b.chunks[chunk_of("/wall")].rooms, rooms.set_of({1.95f, 0, 0}, {2.05f, 2, 2}));
}

TEST_F(StaticBatchesTest, mirrored_object_keeps_its_faces_outward) {
    load(R"({"objects": [{"name": "m", "transform": {"position": [5, 0, 0], "scale": [-1, 1, 1]},
                          "components": [{"type": "MeshRenderer"}]}]})");
    batches_.build(all());
    const auto& b = batches_.batches().at(0);
    Vec3 centre{5, 0, 0};
    // A scale of -1 on one axis reverses the winding of each triangle, so the merged copy needs
    // its index order swapped to keep facing out. Both the winding and the stored normal are
    // compared with the direction from the box's centre.
    for (size_t i = 0; i < b.all_indices.size(); i += 3) {
        auto p = [&](size_t k) {
            const auto& v = b.vertices[b.all_indices[i + k]];
            return Vec3{v.pos[0], v.pos[1], v.pos[2]};
        };
        // Only the sign matters, so nothing is normalised. On the face at x = 5.5, mid has x =
        // 0.5, and an outward face vector gives a positive product.
        Vec3 face = cross(p(1) - p(0), p(2) - p(0));
        Vec3 mid = (p(0) + p(1) + p(2)) / 3.0f - centre;
        EXPECT_GT(dot(face, mid), 0) << "triangle " << i / 3;
        const auto& v = b.vertices[b.all_indices[i]];
        EXPECT_GT(dot(Vec3{v.normal[0], v.normal[1], v.normal[2]}, mid), 0) << "normal of triangle " << i / 3;
    }
}

}  // namespace
}  // namespace pk::test
