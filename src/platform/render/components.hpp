#pragma once
// The components the renderer draws: MeshRenderer (a procedural shape with a material), Camera (the view)
// and Lighting (sun, shadows and sky of a scene); Room and Portal tell it what a view can see.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {

enum class MeshShape { box, cylinder, sphere, capsule, plane, cone };
enum class SurfacePattern { none, tiles, wood, wallpaper, grass, carpet };

// Scene-file names of the shapes and patterns ("box", "tiles").
std::string_view shape_name(MeshShape s);
std::string_view pattern_name(SurfacePattern p);

template <>
struct FieldCodec<MeshShape> {
    // "box" | "cylinder" | "sphere" | "capsule" | "plane" | "cone"
    static void assign(MeshShape& dst, const Value& v, RefResolver&, SceneObject&);
};
template <>
struct FieldCodec<SurfacePattern> {
    // "none" | "tiles" | "wood" | "wallpaper" | "grass" | "carpet"
    static void assign(SurfacePattern& dst, const Value& v, RefResolver&, SceneObject&);
};

// A procedural mesh drawn at its object's transform. Sizes: box uses `size`; plane uses size x and z and
// faces +Y; sphere uses `radius`; cylinder, capsule and cone stand along Y with `radius` and total `height`.
// A static renderer shown at load is merged into the scene's shared buffers: it may still be hidden and shown
// (and is dropped from the buffers for good if its object moves), but its material is fixed from then on.
class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::box;
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1.0f;
    Vec3 offset{};                 // mesh centre relative to the object, in the object's space
    Vec3 color{0.8f, 0.8f, 0.8f};  // base colour, sRGB 0..1
    Vec3 emissive{};               // light of its own, added unlit
    SurfacePattern pattern = SurfacePattern::none;
    float pattern_scale = 1.0f;  // size multiplier of the pattern's features
    bool is_static = true;       // "static" in scene files

    // True while the renderer draws it from a merged static buffer.
    bool merged() const { return merged_; }

    void created() override;
    void destroyed() override;

private:
    friend class StaticBatches;
    bool merged_ = false;
};

// A view into the scene from its object (looking along the object's forward, +Z). Of the active cameras,
// the one with the highest priority renders; on a tie, the first in scene order.
class Camera : public Component {
public:
    float fov = 60.0f;  // vertical field of view, degrees
    float near_clip = 0.05f;
    float far_clip = 200.0f;
    int priority = 0;
    bool cut_scene =
        false;  // a cut scene's camera: the adaptive scale changes at most once a second while it renders

    void created() override;
    void destroyed() override;
};

// Sun, shadows and ambient light of a scene (the first active one counts). The defaults are a sunny
// afternoon.
class Lighting : public Component {
public:
    Vec3 sun_direction{-0.45f, -0.8f, 0.4f};  // the way the sunlight travels
    Vec3 sun_color{1.05f, 0.97f, 0.85f};      // linear intensity per channel
    Vec3 sky_color{0.50f, 0.68f, 0.92f};      // sRGB: the sky seen behind the scene and light from above
    Vec3 ground_color{0.42f, 0.38f, 0.33f};   // sRGB: light bounced from below
    float ambient = 0.55f;                    // strength of the sky and ground light
    bool shadows = true;
    float shadow_distance = 24.0f;  // metres around the camera that receive sun shadows

    void created() override;
    void destroyed() override;
};

// A room of a building: a box of `size` centred on its object (world axes after its object's transform).
// Rooms and portals are read when the scene loads; a view draws only the rooms it sees through open portals,
// and renderers belong to the rooms their bounds touch (what lies outside every room is the outside).
class Room : public Component {
public:
    Vec3 size{1, 1, 1};

    void destroyed() override;
};

// An opening between two rooms, or between a room and the outside (one room given): a doorway, a stair
// opening, a window. A box of `size` centred on its object covers the opening. It is closed while one of its
// `blockers` (a door leaf, a window pane) is shown and stands where the scene put it.
class Portal : public Component {
public:
    Vec3 size{1, 1, 1};
    std::vector<Room*> rooms;
    std::vector<MeshRenderer*> blockers;

    void destroyed() override;
};

}  // namespace pk
