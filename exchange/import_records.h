// The import records of one language, "String Tables/.vellomar-imports/<language folder>": for
// each identifier an import wrote, a hash of the reference text its translation was made for.
// An export of the changed texts compares them with the reference texts now. The file is ours,
// but it lies in a project from someone else, so it is read as untrusted input: through the
// descriptor of "String Tables", no link followed, named only by a listed language folder; what
// is not ours there is reported and ignored, never acted on.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "profile/nocase_index.h"

namespace exchange {

// The hash the records keep of a reference text (its UTF-8): 64-bit FNV-1a. It tells a changed
// text from the one a translation was made for; it is no protection against a crafted record,
// which could as well say anything else.
std::uint64_t ReferenceHash(std::string_view text);

// Holds views into its own strings: it may be moved, never copied.
class ImportRecords {
public:
    ImportRecords() = default;
    ImportRecords(ImportRecords&&) = default;
    ImportRecords& operator=(ImportRecords&&) = default;
    ImportRecords(const ImportRecords&) = delete;
    ImportRecords& operator=(const ImportRecords&) = delete;

    // The records of `language`, one of `languages` (the project's language folders), from the
    // project whose "String Tables" is `tablesFolder`. Records that are missing read as none.
    // Each thing found there that is not ours (a link, a file named by no listed language, a
    // folder that is a link, a line that is no record) is ignored and described in `notes`.
    static ImportRecords Read(const std::string& tablesFolder, std::string_view language,
                              const std::vector<CString>& languages, std::vector<std::string>& notes);

    // The hash recorded for `identifier` (letter case aside), or nullopt when none is.
    std::optional<std::uint64_t> HashOf(std::string_view identifier) const;
    // Records `hash` for `identifier`, replacing the one it had.
    void Set(std::string_view identifier, std::uint64_t hash);
    std::size_t size() const { return m_records.size(); }

    // The file's content: a comment line, then "<16 hex digits> <identifier>" a line, in the
    // order the identifiers were first recorded.
    std::string Bytes() const;

private:
    struct Record {
        std::string_view identifier;  // into m_bytes or m_added
        std::uint64_t hash;
    };
    std::string m_bytes;  // the file as read
    std::deque<std::string> m_added;
    std::vector<Record> m_records;
    profile::NoCaseIndex m_index;  // identifier -> its record
};

}  // namespace exchange
