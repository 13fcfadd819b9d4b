/*
 * Non-Windows forms: no password-change service, never the 9x family, password checks always let
 * the show end, and the running flag is ignored.
 */
#include "platform/ScreenSaverSystem.h"

namespace qv {

PasswordChangeService::PasswordChangeService() = default;
PasswordChangeService::~PasswordChangeService() = default;
void PasswordChangeService::Change(uint64_t) {}

bool IsWin9xFamily() { return false; }
bool VerifyScreenSaverPassword(uint64_t) { return true; }
void SetScreenSaverRunning(bool) {}

}  // namespace qv
