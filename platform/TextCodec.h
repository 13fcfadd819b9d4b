#pragma once
// Texts in project files are single-byte Windows-1252. They are converted to
// UTF-8 wherever they are shown, printed or used as a file name.
#include <string>
#include <string_view>

namespace qv {

std::string Win1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become '?'. Malformed UTF-8 bytes are
// taken as Windows-1252 bytes themselves.
std::string Utf8ToWin1252(std::string_view text);

}  // namespace qv
