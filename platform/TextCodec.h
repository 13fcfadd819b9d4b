#pragma once
// Texts in project files are single-byte Windows-1252. They are converted to
// UTF-8 wherever they are shown, printed or used as a file name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// One UTF-8 sequence at the start of a text: its code point and its length
// in bytes; Length 0 when the bytes there are no sequence of the kind asked.
struct Utf8Char {
  uint32_t CodePoint = 0;
  size_t Length = 0;
};
// Strict: the shortest form only, no surrogate halves, nothing above U+10FFFF.
Utf8Char DecodeUtf8Strict(std::string_view text);
// Lenient: a lead byte and the continuation bytes it calls for, whatever
// they encode (overlong forms and surrogate halves too; F8..FF lead four).
Utf8Char DecodeUtf8Lenient(std::string_view text);
// True when the whole text is strict UTF-8.
bool IsValidUtf8(std::string_view text);

std::string Win1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become '?'. Malformed UTF-8 bytes are
// taken as Windows-1252 bytes themselves.
std::string Utf8ToWin1252(std::string_view text);

}  // namespace qv
