// The texts of one side's "value.shl", read once and kept while the file on disk is the version
// read (same identity, size and modification time to the nanosecond), so that showing the text
// of a selected identifier is one lookup instead of a read of the whole file. A change made by
// another program is seen at the very next read.
#pragma once

#include <optional>

#include "platform/cstring.h"
#include "store/table_file.h"

namespace ui {

class CValueCache {
public:
    // The text of `identifier` in `valueFile`, as ReadValue(valueFile, identifier) reads it.
    CString Read(const CString& valueFile, const CString& identifier);
    // `valueFile` as kept (read again when it changed on disk), for reads of many texts at once
    // (indexed for reads in any order only once Read has been asked); nullptr when it cannot be
    // read. Valid until the next call.
    const store::TableFile* Table(const CString& valueFile);
    // Forgets the file kept, so that the next read reads it again.
    void Forget() { m_table.reset(); }

private:
    std::optional<store::TableFile> m_table;
    bool m_indexed = false;
};

}  // namespace ui
