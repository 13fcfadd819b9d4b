// The private folders on Windows: the system's temporary folder, and folders
// in it that only the process's account may write to.
#include "platform/RuntimeFolder.h"

#include <windows.h>
#include <aclapi.h>

#include <memory>
#include <vector>

#include "platform/win32/WinText.h"

namespace qv {

namespace {

// The process's account as a SID, read once.
const std::vector<BYTE>& AccountSid() {
  // Built on the first call only, as a function-local static; it stays empty when the token or its
  // user cannot be read, and then IsAccount matches no SID and EnsurePrivateFolder refuses.
  static const std::vector<BYTE> sid = [] {
    std::vector<BYTE> out;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return out;
    DWORD size = 0;
    // This first call only learns the buffer size: with no buffer it fails and sets `size`.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buf(size);
    if (size && GetTokenInformation(token, TokenUser, buf.data(), size, &size)) {
      const PSID user = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
      out.assign(static_cast<BYTE*>(user), static_cast<BYTE*>(user) + GetLengthSid(user));
    }
    CloseHandle(token);
    return out;
  }();
  return sid;
}

bool IsAccount(PSID sid) {
  const auto& me = AccountSid();
  return sid && !me.empty() && IsValidSid(sid) &&
         EqualSid(sid, const_cast<BYTE*>(me.data()));
}

// The system and the administrators may write anywhere anyway.
bool IsSystemOrAdmins(PSID sid) {
  return IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

constexpr ACCESS_MASK kWriteRights = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA |
                                     FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;

struct LocalFreer {
  void operator()(void* p) const { LocalFree(p); }
};

}  // namespace

// The owner checks below compare against this 0, so a caller passing any other uid is refused.
uid_t CurrentUser() { return 0; }

bool IsPrivateFolder(const std::string& path, uid_t owner) {
  // A missing path, a file, or a reparse point (link or junction) is refused before the security
  // is read, so the check never looks through a link.
  if (path.empty() || owner != CurrentUser()) return false;
  const std::wstring wide = WidenPath(path);
  const DWORD attrs = GetFileAttributesW(wide.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY) ||
      (attrs & FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  PSID fileOwner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &fileOwner,
                            nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
    return false;
  // `fileOwner` and `dacl` point into `sd`, so they stay valid only while `hold` keeps it.
  std::unique_ptr<void, LocalFreer> hold(sd);
  // No DACL at all lets everyone in.
  if (!IsAccount(fileOwner) || !dacl) return false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) return false;
    const auto* header = static_cast<ACE_HEADER*>(ace);
    // Only allow entries can give a right; deny entries and other types are skipped. A folder
    // passes only if no allow entry gives any write right to a SID other than the account, the
    // system or the administrators.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID who = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & kWriteRights) && !IsAccount(who) && !IsSystemOrAdmins(who)) return false;
  }
  return true;
}

bool EnsurePrivateFolder(const std::string& path, uid_t owner) {
  if (path.empty() || owner != CurrentUser()) return false;
  // Made with a protected DACL that lets in the account alone, so nothing
  // is inherited from a temporary folder that others share.
  auto& me = AccountSid();
  if (me.empty()) return false;
  // Room for the ACL header and one allow entry with the account SID; that entry's size already
  // counts one DWORD of the SID, so the buffer has a few bytes to spare.
  std::vector<BYTE> aclBuf(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + me.size());
  auto* acl = reinterpret_cast<PACL>(aclBuf.data());
  SECURITY_DESCRIPTOR sd;
  if (!InitializeAcl(acl, static_cast<DWORD>(aclBuf.size()), ACL_REVISION) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                             GENERIC_ALL, const_cast<BYTE*>(me.data())) ||
      !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
    return false;
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  // An existing folder is not made over: it is accepted only if the check below finds it private.
  if (!CreateDirectoryW(WidenPath(path).c_str(), &sa) && GetLastError() != ERROR_ALREADY_EXISTS)
    return false;
  return IsPrivateFolder(path, owner);
}

// Windows has one temporary folder per account: `tmpDir` stands for it in
// checks, and $XDG_RUNTIME_DIR has no meaning here.
std::string PrivateRuntimeFolder(const char* /*xdgRuntimeDir*/, const char* tmpDir, uid_t uid) {
  if (uid != CurrentUser()) return std::string();
  std::string dir;
  if (tmpDir && *tmpDir) {
    // The round trip through wide text turns backslashes into '/' and yields empty for a path the
    // code page cannot hold.
    dir = NarrowPath(WidenPath(tmpDir));
  } else {
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    // GetTempPathW gives the length it needs when the buffer is too small, so any n over MAX_PATH
    // means the path did not fit.
    if (n == 0 || n > MAX_PATH) return std::string();
    dir = NarrowPath(std::wstring_view(buf, n));
  }
  if (dir.empty()) return dir;
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string PrivateRuntimeFolder() { return PrivateRuntimeFolder(nullptr, nullptr, CurrentUser()); }

void RemoveFilesIn(const std::string& folder) {
  const std::wstring base = WidenPath(folder) + L"\\";
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((base + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // Only plain files: sub-folders, links and junctions stay.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    // A failed delete is ignored; "." and ".." carry the directory bit and are skipped above.
    DeleteFileW((base + found.cFileName).c_str());
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

bool RemoveEmptyFolder(const std::string& folder) {
  // RemoveDirectoryW fails on a folder that still has entries, so this is false unless it was
  // empty.
  return RemoveDirectoryW(WidenPath(folder).c_str()) != 0;
}

}  // namespace qv
