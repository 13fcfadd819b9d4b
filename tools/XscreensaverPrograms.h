#pragma once
// Edits the `programs:` list of an ~/.xscreensaver text. The list is one
// resource spread over lines joined by a trailing backslash; its entries are
// separated by the two characters `\n`. A new entry goes at the end, so the
// index of every other entry, and with it the `selected:` line, stays as it
// was; taking it out again gives back the text as it was before, byte for
// byte.
#include <optional>
#include <string>
#include <string_view>

namespace qvtool {

class XscreensaverPrograms {
 public:
  // One entry as it is written on its own line: `  "Label"  command \n`.
  // The label must hold no '"', '\\' or control character.
  static std::string EntryText(std::string_view label, std::string_view command);

  struct Edit {
    std::string Text;
    int Index = -1;  // of the entry added, found or removed, from 0
  };

  // Index of the first entry whose program (its first word) is `program`.
  // Nothing when the text has no programs: resource or no such entry.
  static std::optional<int> Find(std::string_view text, std::string_view program);

  // The text with `entry` (from EntryText) added as the last entry. Nothing
  // when the text has no programs: resource, or when its last line ends in a
  // way that would need more than a trailing backslash to continue.
  static std::optional<Edit> Add(std::string_view text, std::string_view entry);

  // The text without the first entry of `program`, written on a line of its
  // own; an added backslash on the line before it is taken off again, and a
  // `selected:` index that pointed past it is moved down by one. Nothing
  // when there is no such entry.
  static std::optional<Edit> Remove(std::string_view text, std::string_view program);
};

}  // namespace qvtool
