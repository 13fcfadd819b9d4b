#include "tools/XscreensaverPrograms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qvtool::XscreensaverPrograms;

namespace {

const std::string kOurs = "/home/u/.local/bin/Demo.scr";
const std::string kEntry = XscreensaverPrograms::EntryText("Evening Lake", kOurs + " -root");

// As the settings program writes it: entries end in `\n\`, a blank line ends
// the resource.
const std::string kWritten =
    "# XScreenSaver Preferences File\n"
    "mode:\t\trandom\n"
    "selected:\t2\n"
    "textProgram:\tfortune\t\\\n"
    "programs: bogus\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "  - GL: \t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
    "  \"Qix (solid)\" \tqix -root -solid\t\t    \\n\\\n"
    "\n"
    "\n"
    "pointerHysteresis:\t10\n";

// The daemon's reading: join the lines, split at `\n`, and keep each entry's
// program (first word after '-', a visual and a label).
std::vector<std::string> Programs(const std::string& text, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (const std::string& n : names)
    if (auto i = XscreensaverPrograms::Find(text, n)) {
      if (found.size() <= size_t(*i)) found.resize(size_t(*i) + 1);
      found[size_t(*i)] = n;
    }
  return found;
}

struct RoundTrip {
  const char* what;
  std::string text;
  std::string added;  // the text after Add
  int index;          // of the entry added
};

}  // namespace

TEST(XscreensaverPrograms, AddsLastAndRemovesByteForByte) {
  const size_t at = kWritten.find("\n\n\npointer") + 1;
  const std::vector<RoundTrip> cases = {
      {"as the settings program writes it", kWritten,
       kWritten.substr(0, at) + kEntry + "\\\n" + kWritten.substr(at), 3},
      {"last entry ends the resource",
       "selected: 1\nprograms: \\\n  maze -root \\n\\\n  qix -root \\n\nlock: False\n",
       "selected: 1\nprograms: \\\n  maze -root \\n\\\n  qix -root \\n\\\n" + kEntry +
           "\nlock: False\n",
       2},
      {"last entry ends the file without a newline", "programs: \\\n  maze -root \\n",
       "programs: \\\n  maze -root \\n\\\n" + kEntry, 1},
      {"entries on the key's line", "programs: maze -root \\n qix -root \\n\\\n\nx: 1\n",
       "programs: maze -root \\n qix -root \\n\\\n" + kEntry + "\\\n\nx: 1\n", 2},
      {"empty list", "mode: one\nprograms:\nselected: 0\n",
       "mode: one\nprograms:\\\n" + kEntry + "\nselected: 0\n", 0},
      {"empty list, joined", "programs:  \\\n\nselected: 0\n",
       "programs:  \\\n" + kEntry + "\\\n\nselected: 0\n", 0},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    const auto added = XscreensaverPrograms::Add(c.text, kEntry);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Index, c.index);
    EXPECT_EQ(XscreensaverPrograms::Find(added->Text, kOurs), c.index);
    // Every entry before keeps its index.
    const std::vector<std::string> names = {"maze", "superquadrics", "qix"};
    EXPECT_EQ(Programs(added->Text, names), Programs(c.text, names));
    EXPECT_EQ(added->Text, c.added);
    const auto removed = XscreensaverPrograms::Remove(added->Text, kOurs);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->Index, c.index);
    EXPECT_EQ(removed->Text, c.text);
  }
}

TEST(XscreensaverPrograms, FindsEntriesAsTheDaemonCountsThem) {
  EXPECT_EQ(XscreensaverPrograms::Find(kWritten, "qix"), 2);
  EXPECT_EQ(XscreensaverPrograms::Find(kWritten, "superquadrics"), 1);
  // "programs: bogus" lies inside textProgram's joined value.
  EXPECT_FALSE(XscreensaverPrograms::Find(kWritten, "bogus"));
}

TEST(XscreensaverPrograms, RefusesWhatItCannotExtendOrFind) {
  EXPECT_FALSE(XscreensaverPrograms::Add("mode: random\nselected: 1\n", kEntry));
  EXPECT_FALSE(XscreensaverPrograms::Add("textProgram: x \\\nprograms: maze -root \\n\n", kEntry));
  // The last entry is not ended by `\n`: a backslash would glue ours to it.
  EXPECT_FALSE(XscreensaverPrograms::Add("programs: maze -root\n", kEntry));
  EXPECT_FALSE(XscreensaverPrograms::Add("programs: \\\n  maze -root \\\n\n", kEntry));
  EXPECT_FALSE(XscreensaverPrograms::Remove(kWritten, kOurs));
  // An entry sharing its line with another is left for a human.
  const std::string shared = "programs: \\\n  maze -root \\n " + kOurs + " -root \\n\\\n\n";
  EXPECT_EQ(XscreensaverPrograms::Find(shared, kOurs), 1);
  EXPECT_FALSE(XscreensaverPrograms::Remove(shared, kOurs));
}

TEST(XscreensaverPrograms, RemoveKeepsSelectionOnTheSameSaver) {
  const auto added = XscreensaverPrograms::Add(kWritten, kEntry);
  ASSERT_TRUE(added);
  // Later, by hand: one more entry after ours, chosen and then disabled ours.
  std::string text = added->Text;
  const size_t end = text.find(kEntry) + kEntry.size() + 2;
  text.insert(end, "  bsod -root \\n\\\n");
  text.replace(text.find(kEntry), 2, "- ");
  text.replace(text.find("selected:\t2"), 11, "selected:\t4");
  const auto removed = XscreensaverPrograms::Remove(text, kOurs);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->Index, 3);
  EXPECT_EQ(XscreensaverPrograms::Find(removed->Text, "bsod"), 3);
  EXPECT_NE(removed->Text.find("selected:\t3\n"), std::string::npos);
  EXPECT_EQ(removed->Text.find(kOurs), std::string::npos);
}
