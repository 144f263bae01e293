// The texts of a list of identifiers read from a "value.shl" in the list's order by one forward
// pass over the file, as a comparison of a million identifiers reads them, instead of through an
// index of the file's every key.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cstring.h"
#include "profile/in_order_reader.h"
#include "store/table_file.h"

class ValuesInOrder {
public:
    // `valueFile` (holding no edits) and `identifiers` must outlive the reader; `repeated` tells
    // for each identifier whether one before it is the same, letter case aside (see
    // RepeatedIdentifiers), and only those that are not are read by the pass.
    ValuesInOrder(const TableFile& valueFile, const std::vector<CString>& identifiers, std::vector<bool> repeated);

    // ReadValue(valueFile, identifiers[position]), asked for each position at most once.
    CString Read(size_t position);

private:
    const TableFile& m_valueFile;
    const std::vector<CString>& m_identifiers;
    std::vector<bool> m_repeated;
    std::optional<profile::KeysInOrder> m_pass;
};
