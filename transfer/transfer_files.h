// The four files of one transfer, each read once when the run starts: the source under its
// project's shared lock, the target inside a transaction of its project, begun before the target
// is read. Target edits stay in memory until Commit, which replaces both target files as one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "store/table_file.h"
#include "transfer/text_route.h"
#include "transfer/transfer.h"
#include "transfer/transfer_run.h"

class TransferFiles : private TransferRun {
public:
    // Reads the four files. `forWriting` false (a plan): the target is read under the shared lock
    // and Commit writes nothing. With `expected`, target files of other versions fail the open
    // (TargetChanged).
    static TransferFiles Open(const CString& sourceDefaultFile, const CString& sourceValueFile,
                              const CString& targetDefaultFile, const CString& targetValueFile,
                              const std::optional<TargetVersion>& expected = std::nullopt, bool forWriting = true);

    // false once a file could not be read, an edit was refused or the commit failed.
    using TransferRun::failedFile;
    using TransferRun::failure;
    using TransferRun::ok;
    using TransferRun::reason;

    // Announces the identifiers the run will read and write and the entry numbers from
    // `firstEntry` on it may probe, so that each file is read for all of them in one pass.
    void Expect(const std::vector<CString>& identifiers, int firstEntry) const;

    // The target's "Default.shl" as read, for what the run must know of it beyond one entry.
    const TableFile& TargetDefault() const { return m_targetDefault; }

    // The source's text of `identifier` as the target holds it (see TextRoute): false, with the
    // run failed, when the target cannot hold one of its characters.
    bool SourceText(const CString& identifier, CString* text);
    CString TargetText(const CString& identifier) const;

    // Appends `identifier` with the source's comment and text under the first entry number from
    // `firstCandidate` on whose key is absent or empty, so that no entry is ever replaced, even
    // one beyond a gap in the numbers or one whose value reads empty but holds bytes. Returns that number, or -1 (see reason()).
    int AddNewEntry(const CString& identifier, int firstCandidate);
    // Rewrites the target's comment and text of `identifier` with the source's; no entry key.
    bool OverwriteEntry(const CString& identifier);

    // Writes the edits of both target files in one project transaction and lets go of the
    // target's lock: either both files hold every edit afterwards, or both are byte for byte as
    // they were read (failure WriteNotUndone says when putting one back failed). The sources are
    // let go first, and the object is spent afterwards.
    bool Commit();

private:
    TransferFiles() = default;

    TableFile m_sourceDefault;
    TableFile m_sourceValue;
    TableFile m_targetDefault;
    TableFile m_targetValue;
    TextRoute m_commentRoute;  // source "Default.shl" -> target "Default.shl"
    TextRoute m_textRoute;     // source "value.shl" -> target "value.shl"
};
