#pragma once
#include <stdexcept>

namespace pk {

// A fault in how the game uses the engine (an unknown operation, a scene that does not exist, a bad scene
// file). The message names what was wrong; the program reports it and stops rather than going on quietly.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pk
