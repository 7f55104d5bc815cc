#pragma once
// Reads scene files (JSON) into a scene: objects, prefab instances, components and their fields.
//
// {"objects": [ {"name": "door1", "tag": "door1", "shown": true,
//                "transform": {"position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1]},
//                "survive_loads": false,
//                "components": [ {"type": "BoxCollider", "enabled": true, "size": [1,2,0.1]} ],
//                "children": [ ... ] },
//               {"prefab": "teacher", "name": "teacher_walk", "transform": {...},
//                "overrides": [ {"path": "Bip01 Head", "component": "SphereCollider", "fields": {"radius":
//                0.2}} ]} ]}
//
// References name objects by path: "/a/b" from the scene root, "b/c" or "." or ".." from the object holding
// the field. A bad file is refused with EngineError("FILE: JSON-POINTER: what is wrong").

#include <filesystem>
#include <string>
#include <string_view>

namespace pk {

class Scene;

class SceneLoader {
public:
    explicit SceneLoader(std::filesystem::path prefab_dir) : prefab_dir_(std::move(prefab_dir)) {}
    // Reads the scene file at `file` into `scene` (which must be empty).
    void load_file(Scene& scene, const std::filesystem::path& file) const;
    // Reads scene JSON text; `source` names it in error messages.
    void load_text(Scene& scene, std::string_view text, const std::string& source) const;

private:
    std::filesystem::path prefab_dir_;
};

}  // namespace pk
