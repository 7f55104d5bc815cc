// libFuzzer target: the command line. The input is split on NUL bytes into arguments (argv[0] is the
// program's name) and parsed; a line that cannot be run must end in pk::UsageError, anything else — a
// crash, a sanitizer report or another exception — is a finding.

#include <cstdint>
#include <string>
#include <vector>

#include "main/options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"prankster"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0)
        args.push_back(current);
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);  // as the system hands it over
    try {
        const pk::Options options = pk::parse_options(static_cast<int>(args.size()), argv.data());
        (void)options;
    } catch (const pk::UsageError&) {
        // Refused with a message naming the option and value.
    }
    return 0;
}
