/*
 * Tests the particle effect component through the particles it holds after a known number of
 * frames. Scenes are put together from small JSON pieces, the engine runs at 1/60 s a frame, and
 * counts, ages, speeds and colours are compared with values worked out from the rate, duration and
 * lifetime. Randomness is covered by comparing effects that share a seed with one that does not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/platform/anim/anim_test_run.hpp"

namespace pk::test {
namespace {

class ParticleEffects : public AnimRun {};

// The default position is away from the origin, so a test can tell particles placed at the object
// from particles placed at zero.
std::string fx(const std::string& name, const std::string& fields, const char* position = "[1, 2, 3]") {
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + position +
           R"(}, "components": [{"type": "ParticleEffect", )" + fields + "}]}";
}

// Equality is exact on purpose: the same seed and the same steps must repeat the same arithmetic,
// with no tolerance.
bool same(const Particle& a, const Particle& b) {
    return a.position == b.position && a.velocity == b.velocity && a.age == b.age && a.a == b.a;
}

TEST_F(ParticleEffects, the_same_seed_gives_the_same_particles) {
    const std::string f =
        R"("rate": 50, "speed": 3, "spread": 60, "gravity": 9.81, "lifetime": 2, "duration": 3)";
    load(R"({"objects": [)" + fx("a", f + R"(, "seed": 5)") + "," + fx("b", f + R"(, "seed": 5)") + "," +
         fx("c", f + R"(, "seed": 6)") + "]}");
    // 40 frames are 0.67 s, which at 50 per second gives about 33 particles, and none is old
    // enough to die.
    frames(40);
    const auto& a = get<ParticleEffect>("/a").particles();
    const auto& b = get<ParticleEffect>("/b").particles();
    const auto& c = get<ParticleEffect>("/c").particles();
    ASSERT_GT(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), c.size());  // the count follows the rate, not the seed
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(same(a[i], b[i])) << i;
        differ += same(a[i], c[i]) ? 0 : 1;
    }
    EXPECT_GT(differ, 0);

    // Playing again restarts the generator: the first particles repeat.
    ParticleEffect& pa = get<ParticleEffect>("/a");
    // Has to be a copy, because a refers to the effect's live list, which clear empties.
    const Particle first = a.front();
    pa.clear();
    pa.play();
    // The same number of frames as before, since gravity changes the velocity with age.
    frames(40);
    EXPECT_EQ(pa.particles().front().velocity, first.velocity);
}

TEST_F(ParticleEffects, emission_stops_after_the_duration_and_the_last_particles_die) {
    load(R"({"objects": [)" + fx("fx", R"("rate": 120, "lifetime": 0.25, "duration": 0.5)") + "]}");
    ParticleEffect& e = get<ParticleEffect>("/fx");
    EXPECT_TRUE(e.is_playing());
    frames(24);  // 0.4 s
    EXPECT_TRUE(e.is_playing());
    // After 0.4 s births and deaths balance at rate times lifetime, about 30 particles.
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 120 * 0.25, 3);
    frames(7);  // 0.517 s
    EXPECT_FALSE(e.is_playing());
    EXPECT_TRUE(e.is_alive());
    // The last particle is born at about 0.5 s and lives 0.25 s, so all are gone by 0.75 s.
    frames(18);  // 0.817 s: every particle is older than its lifetime
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.is_alive());
}

TEST_F(ParticleEffects, a_looping_effect_bursts_every_cycle) {
    load(R"({"objects": [)" +
         fx("fx", R"("rate": 0, "burst": 10, "lifetime": 0.1, "duration": 0.5, "loop": true)") + "]}");
    ParticleEffect& e = get<ParticleEffect>("/fx");
    EXPECT_EQ(e.particles().size(), 10u);  // the first burst comes with play
    frames(12);
    EXPECT_TRUE(e.particles().empty());
    // 32 frames reach 0.533 s. The new burst is then about 0.03 s old, inside its 0.1 s lifetime.
    frames(20);  // past 0.5 s: the second cycle's burst
    EXPECT_TRUE(e.is_playing());
    EXPECT_EQ(e.particles().size(), 10u);
}

TEST_F(ParticleEffects, particles_fly_within_the_cone_fall_and_fade) {
    load(R"({"objects": [)" +
         fx("fx", R"("rate": 0, "burst": 200, "speed": 2, "spread": 30, "gravity": 10, "lifetime": 1,
                     "color_start": [1, 0.5, 0, 1], "color_end": [0, 0.5, 1, 0])") +
         "]}");
    ParticleEffect& e = get<ParticleEffect>("/fx");
    ASSERT_EQ(e.particles().size(), 200u);
    for (const Particle& p : e.particles()) {
        EXPECT_EQ(p.position, Vec3(1, 2, 3));
        EXPECT_NEAR(p.velocity.length(), 2.0f, 1e-4f);
        // The upward share of the velocity divided by the speed of 2 is the cosine of the angle to
        // straight up, so it may not drop below cos 30.
        EXPECT_GE(p.velocity.y / 2.0f, std::cos(radians(30)) - 1e-4f);  // within 30 degrees of up
    }
    frames(30);  // 0.5 s
    // Half of the 1 s lifetime has passed, so red, blue and alpha, which run between 0 and 1, all
    // stand at 0.5.
    for (const Particle& p : e.particles()) {
        EXPECT_NEAR(p.age, 0.5f, 1e-4f);
        EXPECT_NEAR(p.a, 0.5f, 1e-3f);
        EXPECT_NEAR(p.r, 0.5f, 1e-3f);
        EXPECT_NEAR(p.b, 0.5f, 1e-3f);
    }
    const Particle& p = e.particles().front();
    EXPECT_LT(p.velocity.y, 2.0f - 10 * 0.5f + 1.0f);  // pulled down by about 5 units/s
}

TEST_F(ParticleEffects, pause_holds_and_hiding_clears) {
    load(R"({"objects": [)" + fx("fx", R"("rate": 30, "lifetime": 3, "duration": 2, "speed": 1)") + "]}");
    ParticleEffect& e = get<ParticleEffect>("/fx");
    frames(20);
    // Plain auto copies the list; a reference would compare the particles with themselves.
    const auto before = e.particles();
    ASSERT_FALSE(before.empty());
    engine.clock().set_time_scale(0);
    frames(30);
    ASSERT_EQ(e.particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(same(e.particles()[i], before[i]));
    engine.clock().set_time_scale(1);

    at("/fx").set_shown(false);
    // No frame runs after hiding, so the particles, the playing flag and the AnimSystem entry must
    // all be gone at once.
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.is_playing());
    EXPECT_TRUE(engine.scene()->module<AnimSystem>()->particle_effects().empty());
}

}  // namespace
}  // namespace pk::test
