// The four files of one transfer, each read once when the run starts: the source under its
// project's shared lock, the target inside a transaction of its project, begun before the target
// is read. Target edits stay in memory until Commit, which replaces both target files as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "profile/in_order_reader.h"
#include "profile/nocase_index.h"
#include "store/appended_entries.h"
#include "store/table_file.h"
#include "transfer/source_reads.h"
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
    // `identifiers` must outlive the run: entries added for them are kept as their positions.
    // `repeated` tells for each whether one before it is the same, letter case aside (see
    // WhichInTarget).
    void Expect(const std::vector<CString>& identifiers, std::vector<bool> repeated, int firstEntry);

    // The target's "Default.shl" as read, for what the run must know of it beyond one entry.
    const TableFile& TargetDefault() const { return m_targetDefault; }

    // The source's text of `identifier` as the target holds it (see TextRoute): false, with the
    // run failed, when the target cannot hold one of its characters.
    bool SourceText(const CString& identifier, CString* text);
    CString TargetText(const CString& identifier) const;

    // Appends `identifier` with the source's comment and text under the first entry number from
    // `firstCandidate` on whose key is absent or empty, so that no entry is ever replaced, even
    // one beyond a gap in the numbers or one whose value reads empty but holds bytes. Returns that
    // number, or -1 (see reason()).
    int AddNewEntry(const CString& identifier, int firstCandidate);
    // Rewrites the target's comment and text of `identifier` with the source's; no entry key.
    bool OverwriteEntry(const CString& identifier);

    // Writes the edits of both target files in one project transaction and lets go of the
    // target's lock: either both files hold every edit afterwards, or both are byte for byte as
    // they were read (failure WriteNotUndone says when putting one back failed). The object is
    // spent afterwards.
    bool Commit();

    // Where a value an appended entry takes lies in its source's text.
    struct Kept {
        std::uint32_t at;
        std::uint32_t size;
    };

private:
    TransferFiles() = default;

    SourceReads::Read SourceComment(const CString& identifier);
    SourceReads::Read SourceValue(const CString& identifier);
    // The last identifier a source was read for, by its place in the selection, and what it gave.
    struct LastAsked {
        std::optional<std::uint32_t> position;
        SourceReads::Read read;
    };
    SourceReads::Read SourceFrom(std::optional<SourceReads>& reads, SourceReads::Part part, LastAsked& last,
                                 const CString& identifier);
    // For the passes: whether a name may be one of the selection's (a filter made of it, once the
    // passes have gone by more than a few names unasked). The selection's names are the only ones
    // a pass is asked for.
    profile::MayBeAsked MayBeAsked();
    // The position of `identifier` in the announced selection, when it is one of its items.
    std::optional<std::uint32_t> SelectionPosition(const CString& identifier) const;
    // Takes `identifier` as entry `n` (a new key) among the appended entries when it can be
    // written that way (true; the run failed instead when the format refuses one of its lines);
    // false when it is to be edited instead.
    bool AppendedAsNew(const CString& identifier, int n, SourceReads::Read comment, SourceReads::Read text);
    // Turns the appended entries into edits, in their order, before any other edit is made, so
    // that the edits come out as if each had been made as it was decided.
    bool EditAppended();
    // Visits the appended entries with their comments and texts where the sources hold them.
    void VisitAppended(const std::function<void(const AppendedEntry&)>& visit) const;

    TableFile m_sourceDefault;
    TableFile m_sourceValue;
    TableFile m_targetDefault;
    TableFile m_targetValue;
    TextRoute m_commentRoute;  // source "Default.shl" -> target "Default.shl"
    TextRoute m_textRoute;     // source "value.shl" -> target "value.shl"

    // The sources read in the order of the selection, each in one forward pass.
    std::optional<SourceReads> m_comments;
    std::optional<SourceReads> m_texts;
    LastAsked m_commentAsked;
    LastAsked m_textAsked;
    std::vector<bool> m_repeated;  // by selection position: a name given before, in any case
    std::optional<profile::NameFilter> m_askable;  // the selection's names (see MayBeAsked)
    size_t m_passedUnfiltered = 0;

    // New entries of the run kept as their selection position, number and where their comment
    // and text lie in the sources, not as edits, and written after every edit as the files are
    // (see store/appended_entries.h): a million new entries then hold no copy of their texts.
    // Each identifier is the first of its name in the selection, so none is appended twice.
    struct Appended {
        std::uint32_t position;
        std::int32_t number;
        Kept comment;
        Kept text;
    };
    const std::vector<CString>* m_selection = nullptr;
    std::vector<Appended> m_appended;
};
