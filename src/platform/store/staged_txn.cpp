/*
 * Rejects store keys that are empty or hold a NUL, and spells each NUL as a visible \0 in the
 * message so the bad key can be read.
 */
#include "platform/store/staged_txn.hpp"

#include "platform/base/printable.hpp"

namespace pk::store_detail {

void check_key(std::string_view key) {
    if (key.empty())
        throw StoreError("progress store key is empty");
    if (key.find('\0') != std::string_view::npos) {
        std::string shown;
        for (const char c : cut_for_message(key))
            shown += c == '\0' ? std::string("\\0") : printable(std::string_view(&c, 1));
        throw StoreError("progress store key \"" + shown + "\" contains a NUL character");
    }
}

}  // namespace pk::store_detail
