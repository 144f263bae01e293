// What the source list's context menu selects, by the rules ">>" decides with: the identifiers
// the target list does not hold (those ">>" appends), and those it holds with another text
// (those ">>" asks about in Prompt mode). Made for lists of a million: the lists' items are
// read in place, and only what one list lacks of the other is looked up.
#pragma once

#include <vector>

#include "afx/afxwin.h"
#include "store/table_file.h"

namespace ui {

// For each source item, whether the target list holds an item of the same text, letter case
// aside (the list box's exact-string search).
std::vector<bool> ListedInTarget(const CListBox& source, const CListBox& target);

// The value files of one language to compare in, as read (nullptr: reads as empty).
struct LanguageTables {
    const store::TableFile* source = nullptr;
    const store::TableFile* target = nullptr;
};

// For each source item, whether it is listed (see `listed`) and its text differs in one of
// `languages`. With `allLanguages`, as ">>" across every language decides, a language where the
// source has no text is none that differs (nothing would be written there); otherwise any two
// texts that are not the same bytes differ, as the one-language confirmation decides.
std::vector<bool> DifferentInTarget(const CListBox& source, const std::vector<bool>& listed,
                                    const std::vector<LanguageTables>& languages, bool allLanguages);

}  // namespace ui
