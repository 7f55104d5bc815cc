#pragma once
// NavWorld: the navigation of one scene. When the scene has loaded it builds the navigation mesh from the
// scene's colliders (or reads it from the cache when the geometry is unchanged); every frame it moves the
// scene's NavAgents with a Detour crowd. Game code reaches it through scene.system<NavWorld>().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/math/math.hpp"
#include "platform/nav/nav_mesh.hpp"

namespace pk {

class NavAgent;
class Scene;

class NavWorld : public SceneSystem {
public:
    // What the last build did.
    struct BuildInfo {
        uint64_t geometry_hash = 0;
        bool from_cache = false;           // read from the cache file rather than built
        bool cache_written = false;        // a new cache file was written
        std::filesystem::path cache_file;  // the cache file for this geometry; empty while caching is off
        int polygons = 0;
        int walkable_colliders = 0;
        int obstacle_colliders = 0;
    };

    // Folder where built meshes are kept as <scene>-<geometry hash>.bin; empty (the default) turns caching
    // off.
    static void set_cache_dir(std::filesystem::path dir);
    // The cache folder, empty when caching is off.
    static const std::filesystem::path& cache_dir();

    NavWorld();
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Builds (or reads from the cache) the scene's mesh and puts the scene's agents on it.
    void scene_loaded(Scene& scene) override;
    // Lets go of the crowd before the scene's objects go.
    void scene_unloading(Scene& scene) override;
    // Moves every agent by the frame's scaled delta and brings its object along.
    void late_update(Scene& scene, double dt) override;

    // Builds the mesh again from the scene's colliders as they are now; agents stay where they are.
    void rebuild(Scene& scene);
    // The navigation mesh (empty before the scene has loaded or when nothing is walkable).
    const NavMesh& mesh() const { return mesh_; }
    // Corners of the straight path from `from` to `to`, both ends included; empty when there is none.
    std::vector<Vec3> find_path(const Vec3& from, const Vec3& to) const { return mesh_.find_path(from, to); }
    // The mesh point nearest to `p` within `p` +- `extents`, if any.
    std::optional<Vec3> nearest_point(const Vec3& p, const Vec3& extents) const {
        return mesh_.nearest_point(p, extents);
    }
    // What the last build did.
    const BuildInfo& build_info() const { return info_; }
    // Agents of the scene that are switched on, on the mesh or not.
    size_t agent_count() const { return agents_.size(); }

private:
    friend class NavAgent;
    struct Crowd;

    // The agent's side, for NavAgent.
    bool agent_set_destination(NavAgent& a, const Vec3& p);
    void agent_reset_path(NavAgent& a);
    float agent_remaining(const NavAgent& a) const;
    bool agent_has_path(const NavAgent& a) const;
    bool agent_pending(const NavAgent& a) const;
    bool agent_partial(const NavAgent& a) const;
    Vec3 agent_velocity(const NavAgent& a) const;
    bool agent_warp(NavAgent& a, const Vec3& p);
    int agent_corners(const NavAgent& a, Vec3* out, int max) const;

    void attach(NavAgent& a);
    void detach(NavAgent& a);
    bool place(NavAgent& a, const Vec3& at);
    void unplace(NavAgent& a);
    bool request(NavAgent& a, const Vec3& p);
    void reset_crowd(int capacity);
    void tune(NavAgent& a, float dt);
    void sync(NavAgent& a, float dt);
    bool load_cache(const std::filesystem::path& file, uint64_t hash, const NavGeometry& g, Scene& scene);
    void write_cache(const std::filesystem::path& file, uint64_t hash, Scene& scene);

    static std::filesystem::path cache_dir_;

    NavMesh mesh_;
    std::unique_ptr<Crowd> crowd_;
    std::vector<NavAgent*> agents_;  // in the order they were switched on
    BuildInfo info_;
    Scene* scene_ = nullptr;
};

}  // namespace pk
