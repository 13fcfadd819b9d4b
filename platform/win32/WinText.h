#pragma once
// Texts between the program and Windows. Paths inside the program are narrow
// texts in the process's code page (as the C library's file calls take them)
// with '/' as the separator; the wide calls get them converted here.
#include <string>
#include <string_view>

namespace qv {

std::wstring WidenPath(std::string_view narrow);
// Wide text to the process's code page, '\' turned into '/'; empty when the
// code page cannot hold it.
std::string NarrowPath(std::wstring_view wide);

}  // namespace qv
