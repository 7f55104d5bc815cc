/*
 * Checks how scene JSON becomes objects and components, and how mistakes in it are reported. The
 * fixture registers the Recorder and Fields types first, as the loader only accepts types it
 * knows; then each test loads JSON text and inspects the live scene. The good cases cover field
 * kinds, references by path, and prefabs with overrides. The bad cases expect an EngineError whose
 * message gives the source, the place inside the JSON and the reason. The last test calls
 * SceneLoader directly on a file that cannot be read.
 */
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

#include "platform/base/error.hpp"
#include "platform/scene/scene.hpp"
#include "tests/support/game_run.hpp"
#include "tests/support/recorder.hpp"

namespace pk::test {
namespace {

// A component with one field of every kind a scene file can set.
class Fields : public Component {
public:
    // The starting values differ from those in the JSON of the field test, so a field the loader
    // skipped would be noticed.
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Vec3 v;
    // Plain pointers that stay null until the loader resolves a path. A component pointer is also
    // written as an object path, and the loader picks the component of the field's type on that
    // object.
    SceneObject* obj = nullptr;
    Recorder* rec = nullptr;
    std::vector<SceneObject*> path;
    std::vector<int> ints;
    OpBinding press;
    // Ties each JSON key to a member. A key not listed here is refused as an unknown field, and
    // the member's type decides which JSON values are accepted.
    static void register_type(ComponentRegistry& r) {
        r.add<Fields>("Fields")
            .field("b", &Fields::b)
            .field("i", &Fields::i)
            .field("f", &Fields::f)
            .field("s", &Fields::s)
            .field("v", &Fields::v)
            .field("obj", &Fields::obj)
            .field("rec", &Fields::rec)
            .field("path", &Fields::path)
            .field("ints", &Fields::ints)
            .field("press", &Fields::press);
    }
};

class SceneFiles : public ::testing::Test {
protected:
    // Both types go in before any load, and the shared journal is emptied because it keeps events
    // from earlier tests.
    void SetUp() override {
        Recorder::register_type(run.engine().registry());
        Fields::register_type(run.engine().registry());
        Recorder::journal.clear();
    }
    GameRun run;
};

TEST_F(SceneFiles, every_field_kind_and_reference_form_is_read) {
    // References come in three forms: absolute from the scene's top, relative to the object that
    // holds the component, and \".\" for that object itself. From holder, \"../doors/door2\" goes
    // up to house and down again to door2.
    run.load_text("t", R"({"objects": [
      {"name": "house", "children": [
        {"name": "doors", "children": [{"name": "door1", "components": [{"type": "Recorder"}]},
                                       {"name": "door2"}]},
        {"name": "holder", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "Fields", "b": true, "i": -7, "f": 0.5, "s": "Find Mouse Trap", "v": [1, 2.5, -3],
                         "obj": "../doors/door2", "rec": "/house/doors/door1",
                         "path": ["/house/doors/door1", "/house/doors/door2", "."], "ints": [3, 5, 4],
                         "press": {"target": "/house/doors/door1", "op": "tick_n", "arg": 4}}]}]}]})");
    auto* f = run.scene().find("holder")->get<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->b);
    EXPECT_EQ(f->i, -7);
    EXPECT_FLOAT_EQ(f->f, 0.5f);
    EXPECT_EQ(f->s, "Find Mouse Trap");
    EXPECT_EQ(f->v, (Vec3{1, 2.5f, -3}));
    EXPECT_EQ(f->obj, run.scene().find("door2"));
    EXPECT_EQ(f->rec, run.scene().find("door1")->get<Recorder>());
    ASSERT_EQ(f->path.size(), 3u);
    EXPECT_EQ(f->path[2], run.scene().find("holder"));
    EXPECT_EQ(f->ints, (std::vector<int>{3, 5, 4}));
    // Calls operation tick_n on door1's Recorder with the argument 4 from the file. Loading has
    // already logged door1's own events, so only the last entry is compared.
    f->press.call();
    EXPECT_EQ(Recorder::journal.back(), "door1:tick4");
    SceneObject& h = *run.scene().find("holder");
    EXPECT_NEAR(h.forward().x, 1.0f, 1e-5);  // yaw 90 turns forward to +X
    // The parent house has no scale of its own, so the world scale equals holder's own.
    EXPECT_EQ(h.lossy_scale(), (Vec3{2, 2, 2}));
}

TEST_F(SceneFiles, prefab_instances_take_their_own_name_transform_and_overrides) {
    run.load_text("t", R"({"objects": [
      {"prefab": "lamp", "name": "lamp_a", "transform": {"position": [5, 0, 0]}},
      {"prefab": "lamp", "name": "lamp_b", "shown": false,
       "overrides": [{"path": "bulb", "component": "Recorder", "fields": {"label": "bulb_b"}}]}]})");
    SceneObject* a = run.scene().find("lamp_a");
    ASSERT_NE(a, nullptr);
    // The instance gives no tag, so this one comes from the prefab.
    EXPECT_EQ(a->tag(), "Lamp");
    // The bulb follows its instance: x = 5 comes from the position given in the scene, and y = 1.5
    // from the prefab.
    EXPECT_NEAR(a->child("bulb")->position().x, 5.0f, 1e-6);
    EXPECT_NEAR(a->child("bulb")->position().y, 1.5f, 1e-6);
    // lamp_b is hidden, so find() skips it, but its override must have been applied all the same.
    // The override's path \"bulb\" starts at the instance, not at the scene's top.
    EXPECT_EQ(run.scene().find("lamp_b"), nullptr);
    EXPECT_EQ(run.scene().find_path("/lamp_b/bulb")->get<Recorder>()->label, "bulb_b");
}

TEST_F(SceneFiles, bad_files_are_refused_with_the_place_and_the_reason) {
    struct Case {
        const char* json;
        const char* message;
        const char* source = "scene bad: ";  // where the message must begin
    };
    // The cases go from broken JSON through wrong shapes, names and field values to references and
    // prefabs. Places are written as keys and zero-based positions, so
    // /objects/0/components/1/press is a field of the first object's second component. 4294967296
    // is 2 to the power of 32, a valid JSON number that would become 0 if cut to 32 bits. The
    // prefab loop has to end at the nesting limit of 32 and not recurse until the stack runs out.
    const Case cases[] = {
        {R"({"objects": [)", "not valid JSON"},
        {R"([])", "expected an object, got an array"},
        {R"({"objects": {}})", "/objects: expected an array, got an object"},
        {R"({"objcts": []})", "/objcts: unknown key \"objcts\""},
        {R"({"objects": [{"tag": "x"}]})", "/objects/0: missing \"name\""},
        {R"({"objects": [{"name": "a/b"}]})", "/objects/0/name: a name may not contain '/'"},
        {R"({"objects": [{"name": "a", "shown": "yes"}]})",
         "/objects/0/shown: expected true or false, got a string"},
        {R"({"objects": [{"name": "a", "transform": {"position": [1, 2]}}]})",
         "/objects/0/transform/position: expected [x, y, z]"},
        {R"({"objects": [{"name": "a", "transform": {"pos": [1, 2, 3]}}]})",
         "/objects/0/transform/pos: unknown key \"pos\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "Fields", "speed": 1}]}]})",
         "/objects/0/components/0/speed: unknown field \"speed\" of Fields"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Fields", "i": "fast"}]}]})",
         "/objects/0/components/0/i: expected an integer, got \"fast\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "Fields", "i": 4294967296}]}]})",
         "/objects/0/components/0/i: integer 4294967296 is out of range"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Fields", "obj": "/missing/door"}]}]})",
         "/objects/0/components/0/obj: no object at path \"/missing/door\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "Fields", "rec": "."}]}]})",
         "/objects/0/components/0/rec: object /a has no component of the field's type"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Fields", "path": ["/a", 3]}]}]})",
         "/objects/0/components/0/path: [1] expected a string, got 3"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Recorder"},
             {"type": "Fields", "press": {"target": "/a", "op": "tik"}}]}]})",
         "/objects/0/components/1/press: object /a has no component with an operation \"tik\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "Recorder"},
             {"type": "Fields", "press": {"target": "/a", "op": "tick_n"}}]}]})",
         "/objects/0/components/1/press: operation \"tick_n\" needs an integer \"arg\""},
        {R"({"objects": [{"prefab": "streetlamp"}]})", "/objects/0/prefab: no prefab \"streetlamp\""},
        {R"({"objects": [{"prefab": "../scenes/x"}]})", "/objects/0/prefab: bad prefab name"},
        {R"({"objects": [{"prefab": "loop"}]})", "loop.json: objects or prefabs nested more than 32 deep",
         ""},
        {R"({"objects": [{"prefab": "lamp", "overrides": [{"path": "wick", "component": "Recorder", "fields": {}}]}]})",
         "/objects/0/overrides/0/path: no object at path \"wick\""},
    };
    for (const Case& c : cases) {
        // The same name is used for each case, so new text has to replace the old, and a failed
        // load must leave the engine able to try the next one.
        run.engine().scenes().add_scene_text("bad", c.json);
        try {
            run.load("bad");
            // ADD_FAILURE() lets the loop go on, so one run reports each case that was wrongly
            // accepted. FAIL() would stop at the first.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const EngineError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(c.message), std::string::npos) << "got: " << msg << "\nfor: " << c.json;
            // With a start position of 0, rfind() can only match at the very beginning, which
            // makes this a test for a prefix.
            EXPECT_EQ(msg.rfind(c.source, 0), 0u) << msg;
        }
    }
}

TEST_F(SceneFiles, a_missing_file_names_its_path) {
    Scene scene("x", run.engine().context());
    // The loader is given the prefab folder and used without the engine's list of scenes, so the
    // path below goes straight to load_file().
    SceneLoader loader(test_data_dir() / "prefabs");
    try {
        loader.load_file(scene, "/nonexistent/scene.json");
        FAIL();
    } catch (const EngineError& e) {
        // The whole message is compared here: for a file, the source is its path as given, without
        // the word scene in front.
        EXPECT_EQ(std::string(e.what()), "/nonexistent/scene.json: cannot read the scene file");
    }
}

}  // namespace
}  // namespace pk::test
