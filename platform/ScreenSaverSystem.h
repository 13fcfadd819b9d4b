#pragma once
// The system's screen-saver services: the password-change dialog ("/A"), and
// on the Windows 9x family the password asked before a show ends and the
// flag that tells the system a saver runs. Later Windows systems, and Linux,
// have none of the 9x steps: they are skipped there. Linux has no
// password-change service either.
#include <cstdint>

namespace qv {

// "PwdChangePasswordA" of "MPR.DLL" in the system folder, loaded at run time.
class PasswordChangeService {
 public:
  PasswordChangeService();
  ~PasswordChangeService();
  PasswordChangeService(const PasswordChangeService&) = delete;
  PasswordChangeService& operator=(const PasswordChangeService&) = delete;

  // The library and its entry were found.
  bool Available() const { return change_ != nullptr; }
  // Shows the system's password-change dialog for the provider "SCRSAVE"
  // over `parentWindow`; returns when the user closes it.
  void Change(uint64_t parentWindow);

 private:
  [[maybe_unused]] void* library_ = nullptr;  // held on Windows only
  void* change_ = nullptr;
};

// The system reports the Windows 9x platform (identifier 1).
bool IsWin9xFamily();

// Windows 9x family only: when the user's desktop settings ask for a
// screen-saver password, asks it with "VerifyScreenSavePwd" of
// "PASSWORD.CPL" over `window`, the cursor shown meanwhile. True when the
// show may end: always elsewhere, and when the key, the value, the library
// or its entry is missing.
bool VerifyScreenSaverPassword(uint64_t window);

// Windows 9x family only: tells the system whether a screen saver runs.
void SetScreenSaverRunning(bool running);

}  // namespace qv
