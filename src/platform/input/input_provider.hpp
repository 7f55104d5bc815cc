#pragma once
// Sources of input other than the window: headless runs, tests, the autopilot and replays hand the input
// module each frame's raw input through an InputProvider.

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/input_snapshot.hpp"

namespace pk {

class Scene;

class InputProvider {
public:
    virtual ~InputProvider() = default;
    // Fills the frame's raw input: touches, mouse and keys, and intents when it steers directly. The
    // snapshot arrives empty but for the screen size.
    virtual void fill(InputSnapshot& snapshot, Scene& scene) = 0;
};

// Plays queued snapshots, one per frame, then reports nothing. The module's screen size is kept.
class QueuedInput : public InputProvider {
public:
    // Queues one frame.
    void push(const InputSnapshot& s) { frames_.push_back(s); }
    // Queues a tap: a finger goes down at (x, y) in one frame and lifts there in the next.
    void tap(float x, float y, int32_t id = 1);
    // Frames still queued.
    size_t pending() const { return frames_.size(); }
    void fill(InputSnapshot& snapshot, Scene& scene) override;

private:
    std::deque<InputSnapshot> frames_;
};

// Writes every frame's raw input to a text file:
//     prankster-input 1
//     frame 0 dt 0.016666668 screen 1920 1080 touches 0 mouse 0 0 0 0 0 keys 0 0 intent 0 0 0 0 0
//     ...
//     end 1
class InputRecorder {
public:
    static constexpr int k_version = 1;

    // Opens `file` for writing; throws EngineError naming it when it cannot be created.
    explicit InputRecorder(std::filesystem::path file);
    // Writes the closing line.
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Appends one frame of `dt` real seconds.
    void write(const InputSnapshot& s, double dt);
    // Writes the closing line and closes the file (done by the destructor when not called).
    void finish();
    // The file being written.
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
    uint64_t frames_ = 0;
    bool finished_ = false;
};

// Feeds a recording back, frame for frame. The whole file is read and checked when it is opened.
class ReplayInput : public InputProvider {
public:
    struct Frame {
        double dt;
        InputSnapshot snapshot;
    };
    // Reads `file`; throws EngineError("FILE:LINE: what is wrong") for a missing, garbled or cut-short file.
    explicit ReplayInput(std::filesystem::path file);
    // Reads recording text; `source` names it in errors.
    ReplayInput(const std::string& text, std::filesystem::path source);

    void fill(InputSnapshot& snapshot, Scene& scene) override;
    // Real frame time recorded for the frame fed next, or 0 once the recording is used up.
    double next_dt() const { return next_ < frames_.size() ? frames_[next_].dt : 0; }
    // True once every recorded frame has been fed.
    bool finished() const { return next_ >= frames_.size(); }
    // Every recorded frame.
    const std::vector<Frame>& frames() const { return frames_; }

private:
    void parse(std::istream& in);
    std::filesystem::path file_;
    std::vector<Frame> frames_;
    size_t next_ = 0;
};

}  // namespace pk
