// Which listed identifiers a command line names: by name, all of them, or from a file. The
// result is always in the list's own order, as the dialog's selection is, whatever order the
// names came in.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "profile/nocase_index.h"

namespace cli {

// Names given on a command line, asked whether one names a listed identifier (see
// NamesIdentifier), without anything made for each identifier asked about.
class GivenNames {
public:
    explicit GivenNames(const std::vector<std::string>& names);  // `names` must outlive it
    // The position of the first name equal to `form` without regard to ASCII letter case, or null.
    const std::size_t* Find(std::string_view form) const { return m_index.Find(form); }
    // Whether a name names the listed identifier `listed`: its bytes, or when they are not UTF-8
    // its display form (see NamesIdentifier).
    bool Names(std::string_view listed) const;

private:
    profile::NoCaseIndex m_index;  // name -> its first position
};

// The items of `listed` that `names` name (see NamesIdentifier), in list order; an item named
// twice is taken once, an identifier listed twice is taken twice. Throws CliError
// (UnknownIdentifier) naming the names that match nothing; `listedIn` is the file listed.
std::vector<CString> SelectInListOrder(const std::vector<CString>& listed, const std::vector<std::string>& names,
                                       const std::string& listedIn);

// Told each line that holds more than blanks: its number (from 1) and its text without them.
using LineTaker = std::function<void(std::size_t number, std::string_view line)>;
// Hands `take` the lines of `path` ("-": `standardInput`), read as ReadIdentifierFile reads
// them; `what` names such a file in messages ("identifier file"). Throws as ReadIdentifierFile.
void ReadLineFile(const std::string& path, std::istream& standardInput, const std::string& what, const LineTaker& take);

// The names in `path` ("-": `standardInput`), one a line: a UTF-8 byte-order mark, a CR before
// the line break and blanks around a name are dropped, blank lines skipped. Throws CliError
// (ReadFailed) when it cannot be read, or naming the line that holds a NUL byte or is longer than
// 64 KiB; no more than one such line is ever held in memory.
std::vector<std::string> ReadIdentifierFile(const std::string& path, std::istream& standardInput);

}  // namespace cli
