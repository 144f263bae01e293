// The files of one copy across languages, each read once when the run starts: both
// "Default.shl" and the source and target "value.shl" of every shared language, the source under
// its project's shared lock, the target inside a transaction of its project. Target edits stay in
// memory until Commit, which writes every edited file as one, or none.
#pragma once

#include <string>
#include <vector>

#include "store/table_file.h"
#include "transfer/multi_language.h"
#include "transfer/text_route.h"
#include "transfer/transfer_run.h"

class AllLanguagesFiles : private TransferRun {
public:
    // Reads every file of `request`; a file that exists but cannot be read fails (see ok()), and
    // so does a missing source file, whose empty texts would overwrite the target's, and a
    // target "Default.shl" that is not request.targetDefaultVersion (TargetChanged).
    // `forWriting` false (a plan): the target is read under the shared lock; Commit writes nothing.
    static AllLanguagesFiles Open(const AllLanguagesRequest& request, bool forWriting = true);

    // The target's entry list as read.
    std::vector<CString> TargetIdentifiers() const;

    using TransferRun::failedFile;
    using TransferRun::failure;
    using TransferRun::ok;
    using TransferRun::reason;

    // Announces what the run will read and write, so that each file is read in one pass.
    void Expect(const std::vector<CString>& identifiers, int firstEntry) const;

    // The target's "Default.shl" as read, for what the run must know of it beyond one entry.
    const TableFile& TargetDefault() const { return m_targetDefault; }

    // The source's text of `identifier` in `language` as that target holds it (see TextRoute).
    // false when the target cannot hold one of its characters: the run has failed, and *text is
    // the source's own text.
    bool SourceText(size_t language, const CString& identifier, CString* text);
    CString TargetText(size_t language, const CString& identifier) const;

    // Lists `identifier` under the first free entry number from `firstCandidate` on, with the
    // source's comment. Returns that number, or -1 (see reason()).
    int AddEntry(const CString& identifier, int firstCandidate);
    // The source's comment of `identifier` into the target's "Default.shl".
    bool CopyComment(const CString& identifier);
    // The source's text of `identifier` in `language` into that language's target "value.shl".
    bool CopyText(size_t language, const CString& identifier);

    // Writes every edited file in one project transaction: afterwards, and after a crash at any
    // instant, either every file holds its edits or every file is byte for byte as it was read
    // (WriteNotUndone says when putting back failed too). The object is spent afterwards.
    bool Commit();

private:
    AllLanguagesFiles() = default;

    TableFile m_sourceDefault;
    TextRoute m_commentRoute;             // source "Default.shl" -> target "Default.shl"
    std::vector<TextRoute> m_textRoutes;  // per language, source "value.shl" -> target "value.shl"
    TableFile m_targetDefault;
    std::vector<TableFile> m_sourceValues;
    std::vector<TableFile> m_targetValues;
};
