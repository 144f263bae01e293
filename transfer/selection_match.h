// Which of a selection of identifiers a list names, and which repeat one before them, letter case
// aside (ASCII), as the target list's exact-string search compares: for the transfer's target
// membership and for the passes that read a selection's texts.
#pragma once

#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "profile/nocase_index.h"

namespace transfer {

// A selection of identifiers told which of them a list names, one listed name at a time, so
// that only the selection (usually far shorter than the list) is indexed and the list may be
// read straight from a file. Refers to the identifiers' text, which must outlive it.
class SelectionMatcher {
public:
    explicit SelectionMatcher(const std::vector<CString>& identifiers);
    void See(std::string_view listedName);
    // For each identifier, whether a name seen so far names it.
    std::vector<bool> Seen() const;
    // For each identifier, whether one before it is the same, letter case aside.
    std::vector<bool> Repeated() const;

private:
    const std::vector<CString>& m_identifiers;
    profile::NoCaseIndex m_first;  // name -> position of its first occurrence
    profile::NameFilter m_filter;
    std::vector<bool> m_seen;  // by position of first occurrence
    bool m_anySeen = false;
};

// For each of `identifiers`, whether one before it is the same, letter case aside (as
// SelectionMatcher::Repeated), from an index of the names built a batch at a time.
std::vector<bool> RepeatedIdentifiers(const std::vector<CString>& identifiers);

// For each of `identifiers`, whether `listed` holds it. With `repeated`, the same as
// SelectionMatcher::Repeated there, or left as it was when `listed` is empty.
std::vector<bool> WhichListed(const std::vector<CString>& identifiers, const std::vector<CString>& listed,
                              std::vector<bool>* repeated = nullptr);

}  // namespace transfer
