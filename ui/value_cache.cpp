#include "ui/value_cache.h"

#include "profile/profile.h"

using namespace store;

namespace ui {

CString CValueCache::Read(const CString& valueFile, const CString& identifier)
{
    const TableFile* table = Table(valueFile);
    if (table && !m_indexed) {
        // Selections come in no known order: every text is one lookup from the second on.
        IndexValues(*table);
        m_indexed = true;
    }
    return table ? ReadValue(*table, identifier) : CString();
}

const TableFile* CValueCache::Table(const CString& valueFile)
{
    const bool kept = m_table && m_table->path() == valueFile && m_table->stamp() == profile::StampOf(valueFile.str());
    if (!kept) {
        m_table.emplace();
        m_indexed = false;
        if (!TableFile::Open(valueFile, *m_table)) {
            // Nothing kept of a file that could not be read: it reads as empty, and is tried again.
            m_table.reset();
            return nullptr;
        }
    }
    return &*m_table;
}

}  // namespace ui
