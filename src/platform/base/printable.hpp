#pragma once
// Outside text (store keys and values, web addresses, command-line arguments, file contents) made safe to
// put into one line of the log or of an error message.

#include <cstddef>
#include <string>
#include <string_view>

namespace pk {

// Longest piece of outside text a message quotes in full; longer text is cut (see cut_for_message).
inline constexpr size_t k_message_quote_limit = 200;

// The text with control characters (newline, escape, ...), DEL and non-ASCII bytes written as \xNN, so it
// can neither start a new log line nor send the terminal an escape sequence.
std::string printable(std::string_view text);

// The text's first `limit` bytes followed by "... (N bytes in all)" when it is longer, else the text.
std::string cut_for_message(std::string_view text, size_t limit = k_message_quote_limit);

// printable(cut_for_message(text)) in double quotes: how a message shows a key, value or argument.
std::string quote_for_message(std::string_view text);

}  // namespace pk
