// qvtool install / uninstall, run as a program in a temporary HOME.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "package/ContainerWriter.h"
#include "package/ProjectWriter.h"
#include "package/uFileIO.h"
#include "platform/JpegEncoder.h"
#include "support/TempDir.h"
#include "platform/FileBytes.h"

namespace fs = std::filesystem;
using qv::test::ReadFile;
using qv::test::WriteFile;

namespace {

// A settings file in the layout the settings program writes: the programs resource holds two
// entries (maze at index 0, Qix at 1), each ending in `\n\`, and a blank line ends the resource,
// so an added entry gets index 2.
const std::string kConfig =
    "timeout:\t0:10:00\n"
    "mode:\t\tone\n"
    "selected:\t1\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "  \"Qix (solid)\" \tqix -root -solid\t\t    \\n\\\n"
    "\n"
    "\n"
    "pointerHysteresis:\t10\n";

// Every file under `root` with its bytes (folders are not compared).
std::map<std::string, std::string> Snapshot(const std::string& root) {
  // Keyed by path relative to `root`; a std::map compares equal regardless of directory iteration
  // order, and empty folders make no difference.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadFile(e.path());
  return files;
}

// Each test gets a fresh folder holding home, src and out.txt; SetUp builds a saver whose title
// carries quotes and whose description carries `&`, `<`, `>` and a CRLF, so the tests can check
// how each output quotes or escapes them.
class InstallCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(QV_BINARY_DIR) + "/qvtool";
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_TRUE(fs::exists(tool_)) << "qvtool is not built in " << QV_BINARY_DIR;
    fs::create_directories(home_);
    fs::create_directories(src_);
    qv::ProjectDescription d;
    d.Title = "Evening \"Lake\"";
    d.Description = "Water & <hills>\r\nat dusk";
    d.BackgroundJpeg = qv::JpegEncoder::Encode(qv::Surface32(4, 2, 0xFF808080), 90);
    d.PictureJpeg = d.BackgroundJpeg;
    d.Mask = qv::EncodeMask(qv::Surface32(4, 2, 0xFF0000FF));
    const std::string project = dir_ / "scene.qvp";
    qv::ProjectWriter::Save(d, project);
    saver_ = src_ + "/Demo.scr";
    // The saver is /bin/true with the container behind it; the project is read back with a cap of
    // 16 << 20 bytes (16 MiB).
    qv::ContainerWriter::WriteSaver("/bin/true", {{"scene.qvp", qv::ReadFileBytes(project, size_t(16) << 20)}},
                                    qv::HeaderValues{}, saver_);
  }

  // Runs qvtool with HOME (and DESTDIR when given) and nothing else from
  // this environment; stdout and stderr go to out_.
  int Run(const std::vector<std::string>& args, const std::string& destdir = "",
          const std::string& home = "") {
    // The child points stdout and stderr at out_ and replaces itself with qvtool; the parent
    // blocks until it ends.
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      // Only HOME, PATH, TMPDIR and optionally DESTDIR reach the tool, so nothing of the test
      // runner's environment changes its behaviour; TMPDIR keeps its temporary files inside the
      // test's folder.
      std::vector<std::string> env = {"HOME=" + (home.empty() ? home_ : home), "PATH=/usr/bin:/bin",
                                      "TMPDIR=" + dir_.Path()};
      if (!destdir.empty()) env.push_back("DESTDIR=" + destdir);
      // execve wants char* arrays; the strings live in the child until exec, and both arrays end
      // in a null pointer as execve requires.
      std::vector<char*> argv = {const_cast<char*>(tool_.c_str())}, envp;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      for (std::string& e : env) envp.push_back(e.data());
      argv.push_back(nullptr);
      envp.push_back(nullptr);
      ::execve(tool_.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit gives its status (127 if execve itself failed); death by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const { return ReadFile(out_); }

  qv::test::TempDir dir_;
  // These initialisers use dir_, which works only because dir_ is declared above them and so is
  // constructed first.
  std::string home_ = dir_ / "home", src_ = dir_ / "src", out_ = dir_ / "out.txt";
  std::string tool_, saver_;
};

// An existing config and an unrelated desktop file must both come through an install and uninstall
// byte for byte.
TEST_F(InstallCommandTest, RegistersInExistingConfigAndUninstallRestoresIt) {
  WriteFile(home_ + "/.xscreensaver", kConfig);
  fs::create_directories(home_ + "/.local/share/applications/screensavers");
  WriteFile(home_ + "/.local/share/applications/screensavers/other.desktop", "[Desktop Entry]\n");
  const auto before = Snapshot(home_);

  ASSERT_EQ(Run({"install", saver_}), 0) << Output();
  const std::string program = home_ + "/.local/bin/Demo.scr";
  EXPECT_EQ(ReadFile(program), ReadFile(saver_));
  // Exactly 0755: the owner gets everything, group and others read and execute.
  EXPECT_TRUE(fs::status(program).permissions() == (fs::perms::owner_all | fs::perms::group_read |
                                                    fs::perms::group_exec | fs::perms::others_read |
                                                    fs::perms::others_exec));
  // The label loses its quotes; the entry ends in `\n\` like its neighbours.
  const std::string entry = "  \"Evening Lake\"  " + program + " -root \\n\\\n";
  // `at` is just past the newline of the Qix line, i.e. after the last entry and before the blank
  // line ending the resource.
  const size_t at = kConfig.find("\n\n\npointer") + 1;
  EXPECT_EQ(ReadFile(home_ + "/.xscreensaver"), kConfig.substr(0, at) + entry + kConfig.substr(at));
  // The tool reports the index of the new entry, 2, as the value to select.
  EXPECT_NE(Output().find("\"selected: 2\""), std::string::npos) << Output();
  const std::string desktop =
      ReadFile(home_ + "/.local/share/applications/screensavers/demo.scr.desktop");
  EXPECT_NE(desktop.find("\nExec=" + program + " -root\n"), std::string::npos) << desktop;
  // The CRLF in the description becomes a single space.
  EXPECT_NE(desktop.find("\nComment=Water & <hills> at dusk\n"), std::string::npos) << desktop;

  // A second install replaces the files and adds no second entry.
  ASSERT_EQ(Run({"install", saver_}), 0) << Output();
  EXPECT_EQ(ReadFile(home_ + "/.xscreensaver"), kConfig.substr(0, at) + entry + kConfig.substr(at));

  ASSERT_EQ(Run({"uninstall", "Demo.scr"}), 0) << Output();
  // Uninstall by bare name must undo every change, leaving other.desktop and the config as before.
  EXPECT_EQ(Snapshot(home_), before);
}

// With no ~/.xscreensaver the tool creates none and prints the entry for the user; uninstall also
// accepts the saver's full path.
TEST_F(InstallCommandTest, WithoutConfigPrintsTheLineAndWritesNoConfig) {
  ASSERT_EQ(Run({"install", saver_}), 0) << Output();
  EXPECT_FALSE(fs::exists(home_ + "/.xscreensaver"));
  const std::string line = "  \"Evening Lake\"  " + home_ + "/.local/bin/Demo.scr -root \\n\\\n";
  EXPECT_NE(Output().find(line), std::string::npos) << Output();
  ASSERT_EQ(Run({"uninstall", saver_}), 0) << Output();
  EXPECT_TRUE(Snapshot(home_).empty());
}

// With DESTDIR set, --system writes under the staging root, names files in lower case and
// XML-escapes the description.
TEST_F(InstallCommandTest, SystemInstallWritesTheDescriptionUnderTheLowerCaseName) {
  const std::string root = dir_ / "root";
  WriteFile(home_ + "/.xscreensaver", kConfig);
  ASSERT_EQ(Run({"install", "--system", saver_}, root), 0) << Output();
  const std::string xml = ReadFile(root + "/usr/share/xscreensaver/config/demo.scr.xml");
  EXPECT_NE(xml.find("<screensaver name=\"demo.scr\" _label=\"Evening Lake\">"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<_description>Water &amp; &lt;hills&gt; at dusk</_description>"),
            std::string::npos) << xml;
  EXPECT_EQ(ReadFile(root + "/usr/libexec/xscreensaver/Demo.scr"), ReadFile(saver_));
  EXPECT_TRUE(fs::exists(root + "/usr/share/applications/screensavers/demo.scr.desktop"));
  // The entry names the path the daemon will see, not the staging folder.
  EXPECT_NE(ReadFile(home_ + "/.xscreensaver").find("  /usr/libexec/xscreensaver/Demo.scr -root"),
            std::string::npos);
  ASSERT_EQ(Run({"uninstall", "Demo.scr", "--system"}, root), 0) << Output();
  EXPECT_TRUE(Snapshot(root).empty());
  // Uninstall takes the entry out of the user's config again.
  EXPECT_EQ(ReadFile(home_ + "/.xscreensaver"), kConfig);
}

TEST_F(InstallCommandTest, RefusesUnsafeNamesAndForeignFiles) {
  // Each name fails as a file name or would need quoting in the config; install must exit 1 and
  // uninstall must not report success.
  for (const std::string name : {"..", ".Demo.scr", "-Demo.scr", "De mo.scr", "De\nmo.scr",
                                 "De\"mo.scr", "De$mo.scr", "De\\mo.scr"}) {
    SCOPED_TRACE(name);
    // ".." is used as an existing folder, so nothing is copied for it.
    const std::string path = name == ".." ? src_ + "/.." : src_ + "/" + name;
    if (name != "..") fs::copy_file(saver_, path);
    EXPECT_EQ(Run({"install", path}), 1) << Output();
    EXPECT_NE(Run({"uninstall", name}), 0) << Output();
  }
  // No refused name may leave anything in HOME.
  EXPECT_TRUE(Snapshot(home_).empty());

  // A HOME the command line could not carry unquoted.
  const std::string spaced = dir_ / "my home";
  fs::create_directories(spaced);
  // A HOME containing a space is refused outright and left empty.
  EXPECT_EQ(Run({"install", saver_}, "", spaced), 1) << Output();
  EXPECT_TRUE(Snapshot(spaced).empty());

  // Files of someone else are neither replaced nor removed.
  fs::create_directories(home_ + "/.local/bin");
  WriteFile(home_ + "/.local/bin/Demo.scr", "#!/bin/sh\n");
  const auto before = Snapshot(home_);
  // A different file already at the destination blocks install; uninstall succeeds but leaves it
  // untouched.
  EXPECT_EQ(Run({"install", saver_}), 1) << Output();
  EXPECT_EQ(Run({"uninstall", "Demo.scr"}), 0) << Output();
  EXPECT_EQ(Snapshot(home_), before);

  // Another user's ~/.xscreensaver (possible as root) is left alone; the
  // line to add is printed instead.
  WriteFile(home_ + "/.xscreensaver", kConfig);
  // Giving the file to another uid succeeds only with privilege, so this block runs only then.
  if (::chown((home_ + "/.xscreensaver").c_str(), 65534, 65534) == 0) {
    EXPECT_EQ(Run({"install", saver_}), 1) << Output();  // still the foreign Demo.scr in the way
    fs::remove(home_ + "/.local/bin/Demo.scr");
    // With the way clear the install succeeds, prints the line instead of editing the foreign
    // config, and leaves it as it was.
    EXPECT_EQ(Run({"install", saver_}), 0) << Output();
    EXPECT_NE(Output().find("belongs to another user"), std::string::npos) << Output();
    EXPECT_NE(Output().find(home_ + "/.local/bin/Demo.scr -root \\n\\\n"), std::string::npos);
    EXPECT_EQ(ReadFile(home_ + "/.xscreensaver"), kConfig);
    EXPECT_EQ(Run({"uninstall", "Demo.scr"}), 0) << Output();
    EXPECT_EQ(ReadFile(home_ + "/.xscreensaver"), kConfig);
  }

  // A file that is not a saver is not installed.
  WriteFile(src_ + "/Plain.scr", "not a saver");
  // A file without the saver container is refused and not copied.
  EXPECT_EQ(Run({"install", src_ + "/Plain.scr"}), 1) << Output();
  EXPECT_FALSE(fs::exists(home_ + "/.local/bin/Plain.scr"));
}

}  // namespace
