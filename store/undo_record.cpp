/*
 * Turns an undo record into bytes and back as two separate streams: the record with its totals,
 * and the list of its entries. Entries are encoded first, because EncodeUndoEntries sets the
 * totals that EncodeUndoRecord then writes. Decoding runs the other way: DecodeUndoEntries needs
 * the files and totals that DecodeUndoRecord has read, to check indices and tallies against them.
 * The decoders judge form alone; UndoRecordProblem judges the names and digests afterwards.
 */
#include "store/undo_record.h"

#include <charconv>
#include <set>

#include "platform/fs/link_walk.h"
#include "store/project_names.h"
#include "store/record_fields.h"

namespace store {

namespace {

using record_fields::PutField;
using record_fields::PutNumber;
using record_fields::PutStamp;
using record_fields::Reader;

// The two opening lines differ right after "undo ", so neither decoder accepts the other's stream.
constexpr std::string_view kMagic = "vellomar undo 1\n";
constexpr std::string_view kEntriesMagic = "vellomar undo entries 1\n";
constexpr std::string_view kCounts = "counts\n";
constexpr std::string_view kEnd = "end\n";
// Pieces of the record are handed on once this much is gathered.
constexpr std::size_t kPiece = std::size_t{1} << 16;

// These words have to stay the same as the literals DecodeFile tries.
const char* KeptWord(UndoKept kept)
{
    switch (kept) {
    case UndoKept::Created:
        return "created\n";
    case UndoKept::Link:
        return "link\n";
    case UndoKept::Copy:
        break;
    }
    return "copy\n";
}

void PutHeader(std::string& out, const UndoRecord& record)
{
    out += kMagic;
    PutNumber(out, record.number);
    PutNumber(out, record.folderInode);
    PutNumber(out, record.when);
    PutField(out, record.program);
    const UndoSource& source = record.source;
    // "files" is written only with at least one further path, which is why the decoder refuses a
    // count of 0 after it. Importing a and b gives "files", a, 1, b; importing a alone gives
    // "file", a, with no count.
    const bool several = source.kind == UndoSource::Kind::File && !source.alsoImported.empty();
    out += source.kind == UndoSource::Kind::Project ? "project\n" : several ? "files\n" : "file\n";
    PutField(out, source.path);
    if (several) {
        PutNumber(out, source.alsoImported.size());
        for (const auto& path : source.alsoImported)
            PutField(out, path);
    }
    PutNumber(out, record.languages.size());
    for (const auto& language : record.languages)
        PutField(out, language);
    PutNumber(out, record.files.size());
    for (const auto& file : record.files) {
        PutField(out, file.table);
        PutField(out, file.target);
        out += KeptWord(file.kept);
        PutStamp(out, file.after);
        PutField(out, file.afterSha);
        // A created file had no original, so its record ends here; DecodeFile stops reading at the
        // same point.
        if (file.kept == UndoKept::Created)
            continue;
        PutStamp(out, file.before);
        PutStamp(out, file.keptStamp);
        PutField(out, file.keptSha);
    }
    // The totals stand between two fixed words, so a record that is cut short or out of step fails
    // to decode.
    out += kCounts;
    PutNumber(out, record.appended);
    PutNumber(out, record.overwritten);
    out += kEnd;
}

// "0,2": the indices of the files an entry was written in.
bool PutEntryFiles(std::string& out, const UndoRecord& record, std::span<const std::string_view> files)
{
    std::string list;
    for (const std::string_view table : files) {
        std::size_t index = 0;
        while (index < record.files.size() && record.files[index].table != table)
            ++index;
        // A table the record does not hold makes the whole list fail, since an index is the only
        // way an entry can name its file.
        if (index == record.files.size())
            return false;
        if (!list.empty())
            list += ',';
        list += std::to_string(index);
    }
    PutField(out, list);
    return true;
}

// With a fileCount of 3, "0,2" yields 0, drops the comma, then yields 2. An empty list is valid
// and yields nothing; "0,", ",1" and "3" are refused. After a refusal `files` may already hold the
// indices read so far.
bool DecodeEntryFiles(std::string_view list, std::size_t fileCount, std::vector<std::uint32_t>* files)
{
    while (!list.empty()) {
        std::uint32_t index = 0;
        const auto [end, ec] = std::from_chars(list.data(), list.data() + list.size(), index);
        // A number too large for 32 bits sets ec too, and a minus sign is not parsed for an
        // unsigned type.
        if (ec != std::errc() || end == list.data() || index >= fileCount)
            return false;
        if (files)
            files->push_back(index);
        list.remove_prefix(static_cast<std::size_t>(end - list.data()));
        // What follows a number must be a comma with something after it; a comma of size 1 is a
        // trailing one.
        if (!list.empty() && (list.front() != ',' || list.size() == 1))
            return false;
        if (!list.empty())
            list.remove_prefix(1);
    }
    return true;
}

// Reads the fields in the order PutHeader writes them. For a created file the stamps and digest of
// the original keep their defaults.
bool DecodeFile(Reader& in, UndoFile& file)
{
    if (!in.Field(file.table) || !in.Field(file.target))
        return false;
    if (in.Literal("created\n"))
        file.kept = UndoKept::Created;
    else if (in.Literal("link\n"))
        file.kept = UndoKept::Link;
    else if (in.Literal("copy\n"))
        file.kept = UndoKept::Copy;
    else
        return false;
    if (!in.Stamp(file.after) || !in.Field(file.afterSha))
        return false;
    return file.kept == UndoKept::Created ||
           (in.Stamp(file.before) && in.Stamp(file.keptStamp) && in.Field(file.keptSha));
}

bool DecodeEntries(Reader& in, const UndoRecord& record, std::vector<UndoEntry>& entries)
{
    std::uint64_t appended = 0;
    std::uint64_t overwritten = 0;
    // The end word is tried before each entry, so a list without entries decodes too.
    while (!in.Literal(kEnd)) {
        UndoEntry entry;
        if (in.Literal("appended\n")) {
            // An appended entry must carry a number of 0 or more; an overwritten one has none in
            // the stream and keeps the default -1.
            if (!in.Read(entry.entryNumber) || entry.entryNumber < 0)
                return false;
            ++appended;
        } else if (in.Literal("overwritten\n")) {
            entry.change = UndoChange::Overwritten;
            ++overwritten;
        } else {
            return false;
        }
        std::string_view identifier;
        std::string_view files;
        if (!in.FieldView(identifier) || !in.FieldView(files) ||
            !DecodeEntryFiles(files, record.files.size(), &entry.files))
            return false;
        entry.identifier.assign(identifier);
        entries.push_back(std::move(entry));
    }
    // Bytes after the end word are refused, and so is a tally that differs from the record: 3
    // appended in the record but 2 in the list fails.
    return in.AtEnd() && record.appended == appended && record.overwritten == overwritten;
}

// Empty passes, as the record uses "" where it holds no digest. Otherwise a SHA-256 is 32 bytes,
// so exactly 64 hex digits, and only in lower case.
bool IsDigest(const std::string& sha)
{
    if (sha.empty())
        return true;
    if (sha.size() != 64)
        return false;
    for (const char c : sha)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}  // namespace

std::string KeptFileName(std::size_t index)
{
    return std::to_string(index);
}

bool EncodeUndoRecord(const UndoRecord& record, const std::function<bool(std::string_view)>& write)
{
    std::string out;
    // The record is gathered whole and handed over in a single call, unlike the entries.
    PutHeader(out, record);
    return write(out);
}

// `record.files` must be filled beforehand, as the entries are written as indices into it. After a
// failure some pieces may already have gone to `write`, and the totals cover only the entries seen
// until then.
bool EncodeUndoEntries(UndoRecord& record, const UndoEntries& entries,
                       const std::function<bool(std::string_view)>& write)
{
    std::string out(kEntriesMagic);
    record.appended = 0;
    record.overwritten = 0;
    // Kept outside the callback so that an unknown table fails the encoding even if `entries`
    // stops there but returns true.
    bool named = true;
    const auto put = [&](const UndoEntryView& entry) {
        if (entry.change == UndoChange::Appended) {
            out += "appended\n";
            PutNumber(out, entry.entryNumber);
            ++record.appended;
        } else {
            out += "overwritten\n";
            ++record.overwritten;
        }
        PutField(out, entry.identifier);
        named = PutEntryFiles(out, record, entry.files);
        // Pieces are cut between entries: below 65536 bytes the entry just stays in `out`, and the
        // one that reaches that size goes out whole with the rest.
        if (!named || out.size() < kPiece)
            return named;
        const bool written = write(out);
        out.clear();
        return written;
    };
    // An empty `entries` function counts as no entries, leaving only the opening line and the end
    // word.
    if ((entries && !entries(put)) || !named)
        return false;
    out += kEnd;
    return write(out);
}

bool DecodeUndoRecord(std::string_view bytes, UndoRecord& record)
{
    // Nothing of an earlier record survives, but after a failure the fields read up to that point
    // remain.
    record = {};
    Reader in(bytes);
    std::size_t languages = 0;
    std::size_t files = 0;
    if (!in.Literal(kMagic) || !in.Read(record.number) || !in.Read(record.folderInode) || !in.Read(record.when) ||
        !in.Field(record.program))
        return false;
    std::size_t alsoImported = 0;
    const bool several = in.Literal("files\n");
    if (several || in.Literal("file\n"))
        record.source.kind = UndoSource::Kind::File;
    else if (!in.Literal("project\n"))
        return false;
    // The count comes straight from the bytes, so it is held against what the reader has left
    // before it sizes a vector; the languages and files below are treated alike.
    if (!in.Field(record.source.path) ||
        (several && (!in.Read(alsoImported) || alsoImported == 0 || alsoImported > in.left())))
        return false;
    record.source.alsoImported.resize(alsoImported);
    for (auto& path : record.source.alsoImported)
        if (!in.Field(path))
            return false;
    if (!in.Read(languages) || languages > in.left())
        return false;
    record.languages.resize(languages);
    for (auto& language : record.languages)
        if (!in.Field(language))
            return false;
    if (!in.Read(files) || files > in.left())
        return false;
    record.files.resize(files);
    for (auto& file : record.files)
        if (!DecodeFile(in, file))
            return false;
    return in.Literal(kCounts) && in.Read(record.appended) && in.Read(record.overwritten) && in.Literal(kEnd) &&
           in.AtEnd();
}

bool DecodeUndoEntries(std::string_view bytes, UndoRecord& record)
{
    record.entries.clear();
    Reader in(bytes);
    // Entries are decoded straight into the record, so a failure halfway leaves some behind; the
    // clear below drops them.
    if (in.Literal(kEntriesMagic) && DecodeEntries(in, record, record.entries))
        return true;
    record.entries.clear();
    return false;
}

// Reports the first problem found, going through the files in the record's order. The source,
// languages and entries are not looked at.
std::string UndoRecordProblem(const UndoRecord& record)
{
    if (record.files.empty())
        return "it names no file";
    std::set<std::string> tables;
    std::set<std::string> targets;
    for (const auto& file : record.files) {
        const std::string quoted = "\"" + file.table + "\"";
        if (!project_names::IsCommittedName(file.table))
            return "it names " + quoted + ", which is not a string table of the project nor an import record";
        if (!platform::fs::IsPlainRelative(file.target))
            return "it names " + quoted + " as written at \"" + file.target +
                   "\", which is not beneath the project folder";
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole target is the
        // name.
        const std::string name = file.target.substr(file.target.rfind('/') + 1);
        if (name == project_names::kJournal || project_names::IsOursBeside(name))
            return "it names \"" + file.target + "\", which is a file of ours, not a string table";
        // Targets are compared as well as tables, so two different tables that lead to one file
        // are refused too.
        if (!tables.insert(file.table).second || !targets.insert(file.target).second)
            return "it names " + quoted + " twice";
        if (!IsDigest(file.afterSha) || !IsDigest(file.keptSha))
            return "it holds a damaged digest";
    }
    return {};
}

}  // namespace store
