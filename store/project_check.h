// The check of a project's string tables: what in "Default.shl" and the languages' "value.shl"
// the entry list, the dialog or a copy would get wrong, and what in a translation would break
// the installer (see store/translation_check.h). Reads each file once, writes nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/cstring.h"
#include "store/check_finding.h"

namespace store {

struct ProjectCheck {
    std::vector<Finding> findings;  // "Default.shl" first, then each language in the order given
                                    // (and last a reference not among them that could not be read);
                                    // within a file kind by kind, each in entry or in file order
    std::size_t identifiers = 0;    // listed by "Default.shl"
    bool anyFile = false;           // "Default.shl" or one of the "value.shl" files exists
    // Non-empty: the check stopped at this file, which does not fit in memory; what was found
    // before it is no verdict on the project.
    CString outOfMemory;
};

struct CheckOptions {
    KindSet kinds = KindSet::Defaults();  // the kinds looked for; the others are not reported
    // The language folder each language's texts are compared with (see FindReferenceLanguage);
    // it need not be one of those checked. Empty: texts are compared with none.
    CString reference;
};

// Checks "Default.shl" of `directory` and the "value.shl" of each of `languages` (names of
// language folders), for the kinds `options` chooses. A missing file is no finding by itself: a
// missing "Default.shl" lists nothing, a missing "value.shl" holds no text. A file that does not
// fit in memory stops the check (ProjectCheck::outOfMemory).
ProjectCheck CheckProject(const CString& directory, const std::vector<CString>& languages,
                          const CheckOptions& options = {});

}  // namespace store
