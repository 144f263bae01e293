// The files of one transfer, each read once when the run starts: both "Default.shl" and the
// source and target "value.shl" of every language of the request, the source under its
// project's shared lock, the target inside a transaction of its project, begun before the target
// is read. Target edits stay in memory until Commit, which writes every changed file as one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
#include "transfer/transfer_run.h"
#include "transfer/transfer_types.h"

namespace transfer {

class TransferFiles : private TransferRun {
public:
    // Reads every file of `request`; a file that exists but cannot be read fails (see ok()), and
    // so does a missing source file, whose empty texts would overwrite the target's, and a
    // target file that is not the version the request expects (TargetChanged). `forWriting`
    // false (a plan): the target is read under the shared lock and Commit writes nothing.
    static TransferFiles Open(const TransferRequest& request, bool forWriting = true);

    // false once a file could not be read, an edit was refused or the commit failed.
    using TransferRun::failedFile;
    using TransferRun::failure;
    using TransferRun::KeepForUndo;
    using TransferRun::ok;
    using TransferRun::reason;

    // Announces the identifiers the run will read and write and the entry numbers from
    // `firstEntry` on it may probe, so that each file is read for all of them in one pass.
    // `identifiers` must outlive the run: entries added for them are kept as their positions,
    // and each read of an identifier is of one of them. `repeated` tells for each whether one
    // before it is the same, letter case aside (see WhichInTarget).
    void Expect(const std::vector<CString>& identifiers, std::vector<bool> repeated, int firstEntry);
    // The positions of the announced selection the run will read from the sources, when known
    // before it starts (empty: not known): a position is marked when the run reads the source's
    // comment (`comments`) or its texts in every language (`texts`) for it.
    struct SourceAsks {
        std::vector<bool> comments;
        std::vector<bool> texts;
    };
    // After Expect: each source pass whose positions `asks` knows and whose file `when` picks
    // runs ahead in a worker thread (see SourceReads::RunAhead); the answers, and so everything
    // written, are those of the passes made as the run asks.
    void RunPassesAhead(const SourceAsks& asks, const ReadsAhead& when);

    // The target's "Default.shl" as read, for what the run must know of it beyond one entry.
    const store::TableFile& TargetDefault() const { return m_targetDefault; }
    size_t languageCount() const { return m_languages.size(); }
    // The target's tables as its transaction names them (relative to its "String Tables"):
    // "Default.shl" first, then each language's "value.shl" in the request's order.
    std::vector<std::string> TargetTables() const;

    // Whether the source has a text (one that reads non-empty) for `identifier` in `language`.
    bool SourceHasText(size_t language, const CString& identifier);
    // The source's text of `identifier` in `language` as that target holds it (see TextRoute):
    // false, with the run failed, when the target cannot hold one of its characters.
    bool SourceText(size_t language, const CString& identifier, CString* text);
    CString TargetText(size_t language, const CString& identifier) const;

    // Appends `identifier` with the source's comment, and its text in each language `written`
    // says (one flag per language), under the first entry number from `firstCandidate` on whose
    // key is absent or empty, so that no entry is ever replaced, even one beyond a gap in the
    // numbers or one whose value reads empty but holds bytes. Returns that number, or -1 (see
    // reason()).
    int AddNewEntry(const CString& identifier, int firstCandidate, const std::vector<bool>& written);
    // Rewrites the target's comment of `identifier` with the source's, and its text in each
    // language `written` says; no entry key.
    bool OverwriteEntry(const CString& identifier, const std::vector<bool>& written);
    // Rewrites only the target's text of `identifier` in each language `written` says.
    bool OverwriteTexts(const CString& identifier, const std::vector<bool>& written);

    // Writes the edits of every target file in one project transaction and lets go of the
    // target's lock: either each file holds every edit afterwards, or each is byte for byte as
    // it was read (failure WriteNotUndone says when putting one back failed). A file the run did
    // not change is not written; `also` is written with them. The object is spent afterwards.
    bool Commit(const std::vector<AlsoWritten>& also = {});

    // Where a value an appended entry takes lies in its source's text.
    struct Kept {
        std::uint32_t at;
        std::uint32_t size;
    };

private:
    TransferFiles() = default;

    // The last identifier a source was read for, by its place in the selection, and what it gave.
    struct LastAsked {
        std::optional<std::uint32_t> position;
        SourceReads::Read read;
    };
    // A source file read in the order of the selection, in one forward pass.
    struct SourcePass {
        std::optional<SourceReads> reads;
        LastAsked asked;
        void Reset()
        {
            reads.reset();
            asked = {};
        }
    };
    struct Language {
        store::TableFile source;
        store::TableFile target;
        TextRoute route;  // source "value.shl" -> target "value.shl"
        SourcePass texts;
        size_t appendedTexts = 0;  // appended entries that take a text line here
    };

    SourceReads::Read SourceComment(const CString& identifier);
    SourceReads::Read SourceValue(size_t language, const CString& identifier);
    SourceReads::Read SourceFrom(const store::TableFile& file, SourceReads::Part part, SourcePass& pass,
                                 const CString& identifier);
    // For the passes: whether a name may be one of the selection's (a filter made of it, once the
    // pass has gone by more than a few names unasked). The selection's names are the only ones a
    // pass is asked for. Each pass gets its own; they may be called from several threads.
    profile::MayBeAsked MayBeAsked();
    // The selection's names as a filter, made by the first pass that needs it.
    class SelectionFilter {
    public:
        explicit SelectionFilter(const std::vector<CString>& names) : m_names(names) {}
        const profile::NameFilter& Get();

    private:
        const std::vector<CString>& m_names;
        std::once_flag m_made;
        std::optional<profile::NameFilter> m_filter;
    };
    // The position of `identifier` in the announced selection, when it is one of its items.
    std::optional<std::uint32_t> SelectionPosition(const CString& identifier) const;
    // Takes `identifier` as entry `n` (a new key) among the appended entries when it can be
    // written that way (true; the run failed instead when the format refuses one of its lines);
    // false when it is to be edited instead. `texts` holds the source's read in each language
    // `written` says.
    bool AppendedAsNew(const CString& identifier, int n, SourceReads::Read comment,
                       const std::vector<SourceReads::Read>& texts, const std::vector<bool>& written);
    // Turns the appended entries into edits, in their order, before any other edit is made, so
    // that the edits come out as if each had been made as it was decided.
    bool EditAppended();
    // Visits the appended entries with their comments (and, for `language`, their texts) where
    // the sources hold them; for a language, only those that take a text line there.
    void VisitAppended(std::optional<size_t> language,
                       const std::function<void(const store::AppendedEntry&)>& visit) const;
    // The carried comment (when given) and texts of `identifier` (of the languages `written`
    // says), into m_comment and m_texts; false with the run failed when a target cannot hold one.
    bool CarryAll(const CString& identifier, const SourceReads::Read* comment,
                  const std::vector<SourceReads::Read>& texts, const std::vector<bool>& written);
    // Writes m_comment (and with `entry` >= 0 the entry key first; neither without `withComment`)
    // and m_texts as edits.
    bool EditEntry(const CString& identifier, int entry, const std::vector<bool>& written, bool withComment = true);
    // The source's texts of `identifier` in the languages `written` says, into m_reads.
    void ReadSourceTexts(const CString& identifier, const std::vector<bool>& written);

    store::TableFile m_sourceDefault;
    store::TableFile m_targetDefault;
    TextRoute m_commentRoute;  // source "Default.shl" -> target "Default.shl"
    SourcePass m_comments;
    std::vector<Language> m_languages;

    std::vector<bool> m_repeated;                // by selection position: a name given before, in any case
    std::shared_ptr<SelectionFilter> m_askable;  // the selection's names (see MayBeAsked)
    // Scratch of one entry, kept so that a million entries make no vectors each.
    std::vector<SourceReads::Read> m_reads;
    CString m_comment;
    std::vector<CString> m_texts;

    // New entries of the run kept as their selection position, number and where their comment
    // and texts lie in the sources, not as edits, and written after every edit as the files are
    // (see store/appended_entries.h): a million new entries then hold no copy of their texts.
    // Each identifier is the first of its name in the selection, so none is appended twice.
    struct Appended {
        std::uint32_t position;
        std::int32_t number;
        Kept comment;
    };
    // The text of an appended entry in a language where it takes no line.
    static constexpr Kept kNoLine{UINT32_MAX, 0};
    const std::vector<CString>* m_selection = nullptr;
    std::vector<Appended> m_appended;
    std::vector<Kept> m_appendedTexts;  // languageCount() for each appended entry, in its order
};

}  // namespace transfer
