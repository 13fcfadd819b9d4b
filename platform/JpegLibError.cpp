#include "platform/JpegLibError.h"

#include <jerror.h>

namespace qv::jpegio {
namespace {

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings are silent, except a stream that ends early: libjpeg would pad it
// with grey and carry on, which would pass a cut-short picture as good.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) {
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
    cinfo->err->num_warnings++;
  }
}

void OutputMessage(j_common_ptr) {}

}  // namespace

void FailWith(j_common_ptr cinfo, const char* reason) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(manager->message, sizeof manager->message, "%s", reason);
  std::longjmp(manager->jump, 1);
}

jpeg_error_mgr* Install(ErrorManager& manager) {
  jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
  err->error_exit = ErrorExit;
  err->emit_message = EmitMessage;
  err->output_message = OutputMessage;
  manager.message[0] = '\0';
  return err;
}

}  // namespace qv::jpegio
