/*
 * Installs and removes a packaged saver on Linux: the program file, a desktop entry, in system
 * mode an XScreenSaver description file, and an entry in the user's ~/.xscreensaver programs:
 * list. The constructor checks the name and works out every path from HOME, XDG_DATA_HOME or
 * DESTDIR, and Install and Uninstall then act only on those paths. The desktop and description
 * files carry a mark line, and an existing file is replaced or removed only when it has that mark,
 * or, for the program file, when it holds a saver container. Errors are thrown as runtime_error
 * through Fail.
 */
#include "tools/SaverInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "package/ProjectInspector.h"
#include "package/uProjectExtractor.h"
#include "tools/XscreensaverPrograms.h"
#include "platform/AsciiCase.h"

namespace fs = std::filesystem;

namespace qvtool {
namespace {

// Lines that mark a file as written by Install, so that Uninstall never
// removes a file someone else put there.
constexpr char kXmlMark[] = "<!-- written by qvtool install; qvtool uninstall removes it -->";
constexpr char kDesktopMark[] = "X-QV-Installed-By=qvtool";
// Appended to the program path in Exec= and in the programs: entry, matching the -root argument in
// the description file.
constexpr char kArgs[] = " -root";

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// A path that goes on a command line unquoted and into a desktop Exec= key.
bool IsSafePath(const std::string& path) {
  // Requires an absolute path without "/../" or "/./" and allows only letters, digits and
  // "/._+-@,", so "/home/a b/.local/bin/x" fails on the space.
  if (path.empty() || path.front() != '/' || path.find("/../") != std::string::npos ||
      path.find("/./") != std::string::npos)
    return false;
  for (char c : path)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("/._+-@,", c)) return false;
  return true;
}

// Only absolute values count; an unset or relative variable gives an empty string, which callers
// treat as absent.
std::string EnvPath(const char* var) {
  const char* v = std::getenv(var);
  return v && v[0] == '/' ? std::string(v) : std::string();
}

// One line of plain text: no control characters, quotes or backslashes
// (they would end the programs: entry's label or need escapes).
std::string PlainText(const std::string& s, const std::string& fallback) {
  std::string out;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    // Each run of such characters becomes one space and trailing spaces are dropped: "A\n\nB\""
    // gives "A B"; an empty result gives the fallback.
    const bool space = u < 0x20 || u == 0x7F || c == '"' || c == '\\';
    if (space) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? fallback : out;
}

// Escapes the five XML special characters, for the label attribute and the description text.
std::string XmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes beside the target and renames over it, so a reader never sees half
// a file.
void WriteAtomically(const std::string& path, const std::string& bytes, mode_t mode) {
  // The temporary sits beside the target, so the rename stays within one directory.
  const std::string tmp = path + ".qvtool-new";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // close() flushes, so a failed write shows in the stream state only after it.
    if (!out) Fail("cannot write " + tmp);
  }
  // The mode is set before the rename; on either failure the temporary is removed and the target
  // is left as it was.
  if (::chmod(tmp.c_str(), mode) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    Fail("cannot write " + path);
  }
}

bool HasMark(const std::string& path, const char* mark) {
  const std::optional<std::string> text = ReadText(path);
  return text && text->find(mark) != std::string::npos;
}

// Used to decide whether an existing program file may be replaced or removed.
bool IsSaver(const std::string& path) {
  int64_t offset = 0;
  int32_t count = 0;
  return qv::LocateResources(path, offset, count);
}

// A file of ours may be replaced; anything else in the way stops the install.
void WriteOwnFile(const std::string& path, const std::string& bytes, const char* mark,
                  std::FILE* out) {
  std::error_code ec;
  // symlink_status sees a link itself, so even a dangling link is in the way unless the file read
  // through it has the mark.
  if (fs::exists(fs::symlink_status(path, ec)) && !HasMark(path, mark))
    Fail(path + " exists and was not written by qvtool install; not replacing it");
  fs::create_directories(fs::path(path).parent_path());
  WriteAtomically(path, bytes, 0644);
  std::fprintf(out, "wrote %s\n", path.c_str());
}

void RemoveOwnFile(const std::string& path, const char* mark, std::FILE* out) {
  // Only a regular file, not a link, is considered; an empty path (no description file outside
  // system mode) is skipped.
  if (path.empty() || !fs::is_regular_file(fs::symlink_status(path))) return;
  if (!HasMark(path, mark)) {
    std::fprintf(out, "left %s: not written by qvtool install\n", path.c_str());
    return;
  }
  fs::remove(path);
  std::fprintf(out, "removed %s\n", path.c_str());
}

// ~/.xscreensaver followed through a link, when it is a regular file of the
// user running this. Nothing when there is none, or (with the reason in
// `why`) when it is not ours to change.
std::optional<std::string> ConfigTarget(const std::string& config, std::string& why) {
  std::error_code ec;
  if (config.empty() || !fs::exists(fs::symlink_status(config, ec))) return std::nullopt;
  // canonical follows links, so the real file is read and rewritten and a linked config keeps its
  // link.
  const fs::path real = fs::canonical(config, ec);
  struct stat st {};
  if (ec || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    why = "not a regular file";
  else if (st.st_uid != ::geteuid())
    why = "it belongs to another user";
  else
    return real.string();
  return std::nullopt;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  // Keeps the existing config's permission bits when rewriting; 0644 if stat fails.
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
}

}  // namespace

bool SaverInstall::IsSafeName(const std::string& name) {
  // A name may not start with '.' or '-', so it is never hidden or taken as an option, and holds
  // at most 100 letters, digits or "._+-".
  if (name.empty() || name.size() > 100 || name.front() == '.' || name.front() == '-') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("._+-", c)) return false;
  return true;
}

SaverInstall::SaverInstall(const std::string& name, bool system) : name_(name) {
  if (!IsSafeName(name))
    Fail("\"" + PlainText(name, "") + "\" is not a usable saver name (letters, digits, \"._+-\")");
  // The lower-case name names the description and desktop files; the program file keeps the name
  // as given.
  lower_ = qv::LowerCase(name);
  const std::string home = EnvPath("HOME");
  if (system) {
    const char* d = std::getenv("DESTDIR");
    const std::string destdir = d ? d : "";
    // DESTDIR prefixes only the files written, while program_ is the path the entries run: with
    // DESTDIR=/tmp/root the file is /tmp/root/usr/libexec/xscreensaver/NAME but Exec= says
    // /usr/libexec/xscreensaver/NAME.
    if (!destdir.empty() && destdir.front() != '/') Fail("DESTDIR must be an absolute path");
    program_ = "/usr/libexec/xscreensaver/" + name_;
    programFile_ = destdir + program_;
    xmlFile_ = destdir + "/usr/share/xscreensaver/config/" + lower_ + ".xml";
    desktopFile_ = destdir + "/usr/share/applications/screensavers/" + lower_ + ".desktop";
  } else {
    // User mode sets no description path, so xmlFile_ stays empty.
    if (home.empty()) Fail("HOME is not set to an absolute path");
    std::string data = EnvPath("XDG_DATA_HOME");
    if (data.empty()) data = home + "/.local/share";
    program_ = home + "/.local/bin/" + name_;
    programFile_ = program_;
    desktopFile_ = data + "/applications/screensavers/" + lower_ + ".desktop";
  }
  // program_ goes unquoted into Exec= and the programs: line, so it must pass IsSafePath; in user
  // mode HOME decides this.
  if (!IsSafePath(program_))
    Fail(program_ + ": the path holds characters a saver command line cannot carry unquoted");
  // Set in both modes when HOME is set; left empty otherwise, and ConfigTarget then gives nothing.
  if (!home.empty()) configFile_ = home + "/.xscreensaver";
}

void SaverInstall::Install(const std::string& saver, std::FILE* out) const {
  const qv::Inspection r = qv::ProjectInspector::Inspect(saver);
  // A file without a container is refused before a project that failed to load, so the two get
  // different messages.
  if (r.Json["container"].is_null()) Fail(saver + " is not a saver (it holds no container)");
  if (!r.Loaded) Fail(saver + ": " + r.Reason);
  const std::string title = r.Json["project"]["Title"].get<std::string>();
  // The title falls back to the saver name when nothing usable is left, the description to the
  // label.
  const std::string label = PlainText(title, name_);
  const std::string description = PlainText(r.Json["project"]["Description"].get<std::string>(), label);

  std::error_code ec;
  // An existing program file is replaced only if it is itself a saver; when it is the same file as
  // SAVER nothing is copied.
  if (fs::exists(programFile_, ec) && !fs::equivalent(saver, programFile_, ec)) {
    if (!IsSaver(programFile_)) Fail(programFile_ + " exists and is not a saver; not replacing it");
  }
  if (!fs::equivalent(saver, programFile_, ec)) {
    const std::optional<std::string> bytes = ReadText(saver);
    if (!bytes) Fail("cannot read " + saver);
    fs::create_directories(fs::path(programFile_).parent_path());
    // The saver is copied byte for byte with mode 0755.
    WriteAtomically(programFile_, *bytes, 0755);
    std::fprintf(out, "wrote %s\n", programFile_.c_str());
  }

  WriteOwnFile(desktopFile_,
               "[Desktop Entry]\nType=Application\nName=" + label + "\nComment=" + description +
                   "\nExec=" + program_ + kArgs + "\nTryExec=" + program_ +
                   "\nTerminal=false\nStartupNotify=false\nCategories=Screensaver;\n"
                   "OnlyShowIn=MATE;XFCE;\n" + kDesktopMark + "\n",
               kDesktopMark, out);
  // Only system mode has a description path.
  if (!xmlFile_.empty()) {
    WriteOwnFile(xmlFile_,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kXmlMark) +
                     "\n<screensaver name=\"" + lower_ + "\" _label=\"" + XmlEscaped(label) +
                     "\">\n  <command arg=\"-root\"/>\n  <_description>" + XmlEscaped(description) +
                     "</_description>\n</screensaver>\n",
                 kXmlMark, out);
  } else {
    std::fprintf(out,
                 "description: the settings program reads it only from "
                 "/usr/share/xscreensaver/config (sudo qvtool install SAVER --system)\n");
  }

  const std::string entry = XscreensaverPrograms::EntryText(label, program_ + kArgs);
  // Reason for the case of no config file; ConfigTarget overwrites it when the file exists but may
  // not be changed.
  std::string why = "no such file yet; xscreensaver-settings writes it when first run, then run "
                    "this command again";
  const std::optional<std::string> config = ConfigTarget(configFile_, why);
  std::optional<int> index;
  if (config) {
    const std::string text = ReadText(*config).value_or("");
    // An entry already running program_ is reused, so a repeated install adds no second entry.
    index = XscreensaverPrograms::Find(text, program_);
    if (index) {
      std::fprintf(out, "%s already runs %s (entry %d of programs:)\n", configFile_.c_str(),
                   program_.c_str(), *index);
    } else if (const auto added = XscreensaverPrograms::Add(text, entry)) {
      // Rewritten through WriteAtomically, keeping the file's mode.
      WriteAtomically(*config, added->Text, ModeOf(*config));
      index = added->Index;
      std::fprintf(out, "added \"%s\" to %s as entry %d of programs:\n", label.c_str(),
                   configFile_.c_str(), *index);
    } else {
      why = "its programs: list could not be extended safely";
    }
  }
  // Without an index the user is shown the line to add by hand, followed by a backslash that
  // continues the programs: list.
  if (!index) {
    std::fprintf(out,
                 "%s: %s.\nAdd this line at the end of its programs: list (with xscreensaver-settings "
                 "closed; at the end, so that selected: keeps its meaning):\n%s\\\n",
                 configFile_.empty() ? "~/.xscreensaver" : configFile_.c_str(), why.c_str(),
                 entry.c_str());
    return;
  }
  std::fprintf(out,
               "To show only this saver: in xscreensaver-settings choose Mode \"Only One Screen "
               "Saver\" and \"%s\",\nor set \"mode: one\" and \"selected: %d\" in %s.\n",
               label.c_str(), *index, configFile_.c_str());
}

void SaverInstall::Uninstall(std::FILE* out) const {
  std::string why;
  // The config entry goes first, then the marked description and desktop files, then the program
  // file only if it still holds a container.
  if (const std::optional<std::string> config = ConfigTarget(configFile_, why)) {
    const std::string text = ReadText(*config).value_or("");
    if (const auto removed = XscreensaverPrograms::Remove(text, program_)) {
      WriteAtomically(*config, removed->Text, ModeOf(*config));
      std::fprintf(out, "removed entry %d from programs: in %s\n", removed->Index,
                   configFile_.c_str());
    } else if (XscreensaverPrograms::Find(text, program_)) {
      std::fprintf(out, "%s: the entry for %s shares its line with another; remove it by hand\n",
                   configFile_.c_str(), program_.c_str());
    }
  } else if (!why.empty()) {
    std::fprintf(out, "left %s: %s\n", configFile_.c_str(), why.c_str());
  }
  RemoveOwnFile(xmlFile_, kXmlMark, out);
  RemoveOwnFile(desktopFile_, kDesktopMark, out);
  std::error_code ec;
  // A link at the program path is left alone; only a regular file is checked and removed.
  if (fs::is_regular_file(fs::symlink_status(programFile_, ec))) {
    if (!IsSaver(programFile_)) {
      std::fprintf(out, "left %s: not a saver\n", programFile_.c_str());
    } else {
      fs::remove(programFile_);
      std::fprintf(out, "removed %s\n", programFile_.c_str());
    }
  }
}

}  // namespace qvtool
