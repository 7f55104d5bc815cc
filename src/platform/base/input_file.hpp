#pragma once
// Reading the files the game takes as input (scenes, prefabs, settings, animation clips, walkthroughs,
// input recordings, the navigation cache) with the checks every one of them needs: a regular file of a
// sane size, and for JSON a sane nesting depth.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pk {

// Largest input file the game reads: the biggest scene is well under 1 MiB.
inline constexpr uintmax_t k_max_input_file_bytes = 16 * 1024 * 1024;

// Deepest nesting of arrays and objects a JSON input may have. Ours nest a dozen deep; the parsed
// document is walked recursively, so a file nested tens of thousands deep would overflow the stack.
inline constexpr int k_max_json_depth = 256;

// Reads the whole of `file` into `text`. Returns nullopt on success, else what is wrong, without the
// file's name: it cannot be opened or read, it is a folder or a device or pipe rather than a regular
// file, or it holds more than `limit` bytes (checked while reading too, so a file that grows is caught).
std::optional<std::string> read_input_file(const std::filesystem::path& file, std::string& text,
                                           uintmax_t limit = k_max_input_file_bytes);

// Nullopt when the JSON text nests arrays and objects at most `max_depth` deep; else "POINTER: arrays
// and objects nested more than N deep", POINTER being the JSON pointer of the first value too deep.
// Only brackets outside strings count; the text need not be valid JSON (the parser says what else is
// wrong), and the scan itself uses no recursion.
std::optional<std::string> json_depth_problem(std::string_view text, int max_depth = k_max_json_depth);

}  // namespace pk
