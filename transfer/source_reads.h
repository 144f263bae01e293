// Reads of one source file for the identifiers of a selection, in the selection's order: one
// forward pass over the file answers each identifier the selection has not given before, the
// file's own lookups the rest and whatever the pass cannot tell. A million identifiers read this
// way cost one read of the text instead of an index of its every name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "profile/in_order_reader.h"
#include "store/table_file.h"
#include "transfer/pass_ahead.h"

namespace transfer {

class SourceReads {
public:
    enum class Part {
        Comment,  // the "Comment" of an identifier's section of "Default.shl" (ReadComment)
        Text,     // an identifier's key of "Data" in "value.shl" (ReadValue)
    };
    // `file` (holding no edits), `identifiers` and `repeated` must outlive the reader; `repeated`
    // tells for each identifier whether one before it is the same, letter case aside (see
    // RepeatedIdentifiers). With `mayBeAsked` the pass keeps only the names it may say yes to.
    SourceReads(const store::TableFile& file, Part part, const std::vector<CString>& identifiers,
                const std::vector<bool>& repeated, profile::MayBeAsked mayBeAsked = {});

    struct Read {
        std::string_view value;
        bool fromPass = false;  // a view into the file's text; else valid until the next read
    };
    // Runs the pass ahead in a worker thread over the positions `planned` marks, which must be
    // the positions At will be asked, in their order (debug and sanitizer builds stop at another
    // one; the others answer it by the file's lookups): each answer is then the one the pass
    // would have given in the run's own thread, a repeat still the lookups'. Stays in the run's
    // thread when no thread can be started. `mayBeAsked` (see the constructor) is then called in
    // the worker; `window` answers at most are held ahead.
    void RunAhead(const std::vector<bool>& planned, size_t window = PassAhead::kWindow);
    bool runsAhead() const { return m_ahead != nullptr; }

    // The comment or text of identifiers[position], each position asked for at most once (debug
    // and sanitizer builds stop at a second ask, see platform/checked.h). What a pass run ahead
    // threw at that position is thrown here.
    Read At(size_t position);
    // The same for an identifier the selection does not hold, by the file's own lookups.
    Read LookedUp(const CString& identifier);

private:
    Read Answered(const profile::InOrderAnswer& answer, const CString& identifier);

    const store::TableFile& m_file;
    Part m_part;
    const std::vector<CString>& m_identifiers;
    const std::vector<bool>& m_repeated;
    profile::MayBeAsked m_mayBeAsked;
    std::optional<profile::SectionsInOrder> m_comments;
    std::optional<profile::KeysInOrder> m_texts;
    CString m_looked;                    // what the lookups gave last
    std::vector<bool> m_asked;           // by position, in checked builds (see platform/checked.h)
    std::unique_ptr<PassAhead> m_ahead;  // last: stopped and joined before the others go
};

}  // namespace transfer
