// Language folders and the language tags translation tools know them by: a folder's name begins
// with its Windows language id ("0009-English", "0407-German"), which a table turns into a BCP 47
// tag ("en", "de-DE"); and a tag read from a file is matched back to one folder of a project.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"

namespace exchange {

// The BCP 47 tag of the language folder `folder`: from the table when its name begins with a
// Windows language id the table has (four hexadecimal digits, then '-' or the end); else the
// private-use tag "x-" followed by the letters and digits of the name, in subtags of at most
// eight ("Klingon" -> "x-Klingon", "My Lang 2" -> "x-My-Lang-2"; "x-unknown" when none).
std::string LanguageTagOf(std::string_view folder);

// The tag as gettext's "Language:" header writes a language and region ("de_DE"); other tags as
// they are.
std::string GettextLanguageOf(std::string_view tag);

// What matching a tag read from a file against a project's language folders found.
struct TagMatch {
    enum class Outcome {
        Found,      // `folder` is the one
        None,       // no folder has the language
        Ambiguous,  // several folders have it equally well; `candidates` names them
    };
    Outcome outcome = Outcome::None;
    std::size_t folder = 0;               // index into the languages, for Found
    std::vector<std::size_t> candidates;  // for Ambiguous
};

// The folder of `languages` that `tag` names. Forms of a tag are alike: letter case, '_' for '-',
// and a POSIX locale's ".charset" and "@modifier" make no difference ("de-DE", "de_DE",
// "de_DE.UTF-8"). The one folder whose tag equals it wins; else the folders whose tag has the same
// language (its first subtag: "de-AT" finds a folder "0007-German" or "0407-German"), when there is
// one; two or more are ambiguous. A private-use tag matches only a folder with the same tag.
TagMatch MatchLanguageTag(const std::vector<CString>& languages, std::string_view tag);

}  // namespace exchange
