// "did you mean ...?": the words a mistyped command or option most likely meant, by edit
// distance as git suggests commands, so that a typo gets the right word, not a list of all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The edits (a character inserted, removed or replaced, or two neighbours swapped) that make `a`
// into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidates nearest `typed`, in the order given: those within a few edits of it (about a
// third of its letters, at least one), all at the least distance found; or else those it begins
// (three letters or more, dashes aside). Empty when none is near.
std::vector<std::string_view> NearestWords(std::string_view typed, const std::vector<std::string_view>& candidates);

// "; did you mean "copy"?" or "; did you mean "--language" or "--languages"?", for the end of a
// message; empty when `nearest` is.
std::string DidYouMean(const std::vector<std::string_view>& nearest);

}  // namespace cli
