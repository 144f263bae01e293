// The four files of one transfer, each read once when the run starts. Target edits stay in
// memory until Commit, which rewrites "value.shl" and then "Default.shl" once each and puts the
// first back when the second cannot be written.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "store/table_file.h"
#include "transfer/transfer.h"

class TransferFiles {
public:
    static TransferFiles Open(const CString& sourceDefaultFile, const CString& sourceValueFile,
                              const CString& targetDefaultFile, const CString& targetValueFile);

    // false once a file could not be read, an edit was refused or the commit failed.
    bool ok() const { return m_failure == TransferFailure::None; }
    TransferFailure failure() const { return m_failure; }
    const CString& failedFile() const { return m_failedFile; }
    const std::string& reason() const { return m_reason; }  // why, without the file's name

    // Announces the identifiers the run will read and write and the entry numbers from
    // `firstEntry` on it may probe, so that each file is read for all of them in one pass.
    void Expect(const std::vector<CString>& identifiers, int firstEntry) const;

    CString SourceText(const CString& identifier) const;
    CString TargetText(const CString& identifier) const;

    // Appends `identifier` with the source's comment and text under the first entry number from
    // `firstCandidate` on whose key reads empty, so that no listed entry is ever replaced, even
    // one beyond a gap in the numbers. Returns that number, or -1 (see reason()).
    int AddNewEntry(const CString& identifier, int firstCandidate);
    // Rewrites the target's comment and text of `identifier` with the source's; no entry key.
    bool OverwriteEntry(const CString& identifier);

    // Writes the edits: "value.shl" first, then "Default.shl". Either both files hold every edit
    // afterwards, or both are byte for byte as they were read.
    bool Commit();

private:
    TransferFiles() = default;
    bool Fail(TransferFailure failure, const TableFile& file, std::string reason);
    bool Refused(const TableFile& file, const CString& identifier);

    TableFile m_sourceDefault;
    TableFile m_sourceValue;
    TableFile m_targetDefault;
    TableFile m_targetValue;
    TransferFailure m_failure = TransferFailure::None;
    CString m_failedFile;
    std::string m_reason;
};
