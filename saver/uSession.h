#pragma once
// A saver session: the files that travel inside the program file, extracted
// into a session folder of their own, and the project loaded from them with
// its sound and object references pointed at the extracted files.
//
// The session folder is the user's private runtime folder followed by the
// program's file name (and, for a show inside a host window, a suffix that
// keeps several such shows apart). Entry names come from the header file;
// a name that would leave the folder is never written.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/RuntimeFolder.h"  // uid_t

namespace qv {

class TProject;

class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSession {
 public:
  // `runtimeFolder` ends in '/'; empty means the process's private runtime
  // folder. `owner` is the user the folders must belong to.
  explicit TSession(std::string runtimeFolder = std::string(), uid_t owner = static_cast<uid_t>(-1));
  ~TSession() = default;
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Extracts the entries of `programFile`, reads the header, loads
  // `project` from the second entry and rewrites its file references.
  // `withMusic` false is the configuration dialog's variant (no music or
  // volume values). Throws SessionError when the session folder cannot be
  // made or fails the privacy check; nothing is then written.
  void PrepareSession(const std::string& programFile, TProject& project, bool withMusic = true,
                      const std::string& folderSuffix = std::string());

  // Points the used sound slots at "sound<i><ext>" (cut to 255 bytes) and
  // the objects at "obj<i><ext>" inside SessionFolder.
  void RewriteReferences(TProject& project) const;

  // Deletes the extracted files and the header and removes the folder.
  // Throws SessionError when the folder cannot be removed.
  void CleanSession();

  // Deletes the project file and the files of the used sound slots (the
  // window does this when it closes).
  void DeleteProjectAndSounds(const TProject& project) const;

  // Removes the session folders "<program file name>.<display>.<screen>.
  // <window>" in `runtimeFolder` (ending in '/') that shows in host windows
  // of the display `displayKey` left behind when they were killed: those
  // for which `showRuns(screen, window)` is false. Only private folders are
  // touched; links and other names are left alone. Called while `showRuns`
  // may keep the window's guard, so no show can start in that folder.
  static void RemoveStaleHostSessions(const std::string& runtimeFolder,
                                      const std::string& programFile,
                                      const std::string& displayKey,
                                      const std::function<bool(int, uint64_t)>& showRuns);

  std::string SessionFolder;                // ends in '/'
  std::string HeaderPath;
  std::vector<std::string> ExtractedFiles;  // entry i+1 -> element i; "" when not written
  std::string ProjectPath;                  // "" when the header names no second entry
  bool Music = false;
  std::string MusicPath;
  int32_t MusicVolume = 100;
  int32_t SoundVolume = 100;

 private:
  std::string runtimeFolder_;
  uid_t owner_;
};

}  // namespace qv
