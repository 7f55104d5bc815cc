/*
 * Reorders the pixel rows of a picture in place and encodes RGBA pixels to a PNG file. The writer
 * does no flipping of its own, so rows read bottom-up have to be flipped before they are handed to
 * it.
 */
#include "platform/render/image.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/error.hpp"

namespace pk {

void flip_rows(std::vector<uint8_t>& pixels, int width, int height, int channels) {
    size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // Stops at the middle, as going on would swap the rows back: with height 5, rows 0 and 4 then
    // 1 and 3 trade places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        auto top = pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y));
        auto bottom =
            pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(height - 1 - y));
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(stride), bottom);
    }
}

void write_png(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw EngineError("screenshot " + file.string() + ": no picture to write (" + std::to_string(width) +
                          "x" + std::to_string(height) + ")");
    // Cleared so that a code left by an earlier call is not reported as the cause.
    errno = 0;
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::string why = errno ? std::strerror(errno) : "write failed";
        throw EngineError("screenshot " + file.string() + ": cannot write the PNG file: " + why);
    }
}

}  // namespace pk
