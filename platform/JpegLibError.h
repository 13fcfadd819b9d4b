#pragma once
// Error handling shared by the JPEG decoder and encoder. libjpeg reports a
// fatal error through error_exit, which must not return: ours stores the
// library's message and longjmps back to the guard that started the call.
// The guard runs only plain libjpeg calls (no objects with destructors sit
// between the setjmp and the library), and the caller turns the failure into
// a PictureError. Nothing is ever printed.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace qv::jpegio {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Installs the manager on a libjpeg object (before jpeg_create_*).
jpeg_error_mgr* Install(ErrorManager& manager);

// Ends the current guarded call with our own reason (from a libjpeg callback).
[[noreturn]] void FailWith(j_common_ptr cinfo, const char* reason);

// Runs `body` (plain libjpeg calls only); false when libjpeg failed, with the
// reason in manager.message.
template <class Body>
bool Guarded(ErrorManager& manager, Body&& body) {
  if (setjmp(manager.jump) != 0) return false;
  body();
  return true;
}

}  // namespace qv::jpegio
