/*
 * Fills the function table by expanding the shared list into one lookup per row, stopping at the
 * first address that comes back null.
 */
#include "platform/render/gl_api.hpp"

#include "platform/base/error.hpp"

namespace pk::gl {

void Api::load(const std::function<void*(const char*)>& lookup) {
#define PK_GL_LOAD(type, name)                         \
    name = reinterpret_cast<type>(lookup("gl" #name)); \
    if (!(name))                                       \
        throw EngineError("the GL context lacks gl" #name " (OpenGL 3.3 or ES 3.0 needed)");
    PK_GL_FUNCTIONS(PK_GL_LOAD)
#undef PK_GL_LOAD
}

}  // namespace pk::gl
