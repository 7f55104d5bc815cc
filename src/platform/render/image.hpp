#pragma once
// PNG files of rendered frames.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pk {

// Turns rows read bottom-up (as glReadPixels gives them) into top-down order, in place.
void flip_rows(std::vector<uint8_t>& pixels, int width, int height, int channels);
// Writes RGBA rows (top row first) as a PNG; throws EngineError naming the file when it cannot be written.
void write_png(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace pk
