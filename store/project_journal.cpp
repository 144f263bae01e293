/*
 * Turns a journal into bytes and back, judges whether the paths it names may be acted on, and
 * writes, finds and removes the journal file in the tables folder. Decoding checks only the form
 * of the bytes; the rules for paths are in JournalProblem, so bytes decoded directly have not been
 * judged yet. FindJournalIn does both, after looking at what kind of file stands under the name.
 * The encoder and the decoders must agree on the order of the fields and on the folder each path
 * is relative to.
 */
#include "store/project_journal.h"

#include <cerrno>
#include <set>

#include "platform/fs/file_ops.h"
#include "platform/fs/in_folder.h"
#include "platform/fs/link_walk.h"
#include "store/project_names.h"
#include "store/project_place.h"
#include "store/record_fields.h"

namespace store {

namespace {

// The first line selects the decoder. The first format is only read; the encoder writes the second
// or the third.
constexpr std::string_view kMagic1 = "vellomar journal 1\n";
constexpr std::string_view kMagic2 = "vellomar journal 2\n";
constexpr std::string_view kMagic3 = "vellomar journal 3\n";
constexpr std::string_view kEnd = "end\n";
// Far more than the records of a copy into a project with hundreds of languages: anything larger
// is no journal of ours, and is not read into memory.
constexpr std::size_t kLargestJournal = std::size_t{1} << 20;

// Returns false so that a caller can set the reason and fail in one statement; a null `error`
// drops the reason.
bool Failed(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

// The folder must end in a slash: "/p/a" under "/p/" becomes "a". A path outside the folder stays
// absolute, and Absolute knows it by its leading slash.
std::string Relative(const std::string& path, const std::string& folder)
{
    return path.starts_with(folder) ? path.substr(folder.size()) : path;
}

std::string Absolute(const std::string& path, const std::string& folder)
{
    // Empty stays empty, since it stands for a missing backup and must not turn into the folder
    // itself.
    return path.empty() || path.starts_with('/') ? path : folder + path;
}

using record_fields::PutField;
using record_fields::PutNumber;
using record_fields::PutStamp;
using record_fields::Reader;

bool DecodeDirection(Reader& in, Journal& journal)
{
    if (in.Literal("forward\n"))
        journal.direction = JournalDirection::Forward;
    else if (in.Literal("back\n"))
        journal.direction = JournalDirection::Back;
    else
        return false;
    return true;
}

// The first format: paths relative to "String Tables", the new file's stamp with its device.
bool DecodeFirstFormat(Reader& in, size_t count, const std::string& tablesFolder, Journal& journal)
{
    journal.format = 1;
    for (size_t i = 0; i < count; ++i) {
        JournalEntry entry;
        // This format has no mark for existence; a stamp that was recorded belongs to a file that
        // was there.
        entry.newStamp.exists = true;
        if (!in.Field(entry.target) || !in.Field(entry.temp) || !in.Field(entry.backup) ||
            !in.Read(entry.newStamp.device) || !in.Read(entry.newStamp.inode) || !in.Read(entry.newStamp.size) ||
            !in.Read(entry.newStamp.mtimeNs) || entry.target.empty() || entry.temp.empty())
            return false;
        // The device has to be read to reach the inode behind it, but the decoded stamp does not
        // keep it.
        entry.newStamp.device = 0;
        entry.target = Absolute(entry.target, tablesFolder);
        entry.temp = Absolute(entry.temp, tablesFolder);
        entry.backup = Absolute(entry.backup, tablesFolder);
        journal.entries.push_back(std::move(entry));
    }
    return true;
}

bool DecodeSecondFormat(Reader& in, size_t count, const std::string& tablesFolder, const std::string& projectFolder,
                        Journal& journal)
{
    if (in.Literal("outside\n"))
        journal.outside = true;
    else if (!in.Literal("inside\n"))
        return false;
    for (size_t i = 0; i < count; ++i) {
        JournalEntry entry;
        if (!in.Field(entry.name) || !in.Field(entry.target) || !in.Field(entry.temp) || !in.Field(entry.backup) ||
            !in.Stamp(entry.newStamp) || entry.name.empty() || entry.target.empty() || entry.temp.empty())
            return false;
        // The word after the new stamp tells whether an old stamp follows: "copy" and "kept" have
        // one, "none" ends the record and leaves `oldStamp` as not existing.
        const bool copy = in.Literal("copy\n");
        if (copy || in.Literal("kept\n")) {
            if (!in.Stamp(entry.oldStamp))
                return false;
            entry.keptAsCopy = copy;
        } else if (!in.Literal("none\n")) {
            return false;
        }
        entry.name = Absolute(entry.name, tablesFolder);
        entry.target = Absolute(entry.target, projectFolder);
        entry.temp = Absolute(entry.temp, projectFolder);
        entry.backup = Absolute(entry.backup, projectFolder);
        // The encoder writes table() for every entry, also for one without a name of its own. A
        // name equal to the target therefore says nothing more and is cleared again.
        if (entry.name == entry.target)
            entry.name.clear();
        journal.entries.push_back(std::move(entry));
    }
    return true;
}

// The third format's step in the undo folder.
bool DecodeUndoStep(Reader& in, Journal& journal)
{
    journal.format = 3;
    if (in.Literal("keep\n"))
        journal.undo.kind = JournalUndo::Kind::Keep;
    else if (in.Literal("undoes\n"))
        journal.undo.kind = JournalUndo::Kind::Undoes;
    else
        return false;
    // Record numbers start at 1; a 0 makes the whole journal undecodable.
    return in.Read(journal.undo.record) && journal.undo.record > 0;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// True for `path` as a path beneath `folder`, of plain names; `rest` is that path.
bool Beneath(const std::string& path, const std::string& folder, std::string& rest)
{
    // A plain prefix test, so `folder` must end in a slash: with "/p/a" the path "/p/ab" would
    // pass as "b". `rest` may be filled even when the answer is false.
    if (!path.starts_with(folder))
        return false;
    rest = path.substr(folder.size());
    return platform::fs::IsPlainRelative(rest);
}

bool IsAbsolutePlain(const std::string& path)
{
    return path.starts_with('/') && platform::fs::IsPlainRelative(std::string_view(path).substr(1));
}

// What is wrong with one record, or "".
std::string RecordProblem(const JournalEntry& entry, bool outsideAllowed, const std::string& tablesFolder,
                          const std::string& projectFolder)
{
    std::string rest;
    // Asked before the narrower test below only to give the more exact reason. The second call
    // also leaves in `rest` the path within the tables folder, which IsCommittedName judges.
    if (!Beneath(entry.table(), projectFolder, rest))
        return "it names " + Quoted(entry.table()) + ", which is outside the project folder";
    if (!Beneath(entry.table(), tablesFolder, rest) || !project_names::IsCommittedName(rest))
        return "it names " + Quoted(entry.table()) +
               ", which is neither a string table nor an import record of the project";
    // A target may leave the project only when the journal was marked as outside, and even then it
    // must be an absolute path of plain names.
    if (!Beneath(entry.target, projectFolder, rest) && !(outsideAllowed && IsAbsolutePlain(entry.target)))
        return "it names " + Quoted(entry.target) + ", which is outside the project folder";
    const std::string targetName = platform::fs::NameOf(entry.target);
    if (targetName == project_names::kJournal || project_names::IsOursBeside(targetName))
        return "it names " + Quoted(entry.target) + ", which is a file of ours, not a string table";
    const std::string folder = platform::fs::FolderOf(entry.target);
    // Both files must stand in the target's own folder under a name of ours. The addresses tell
    // the two apart: only the backup may be empty, for a target that has no kept original.
    for (const std::string* ours : {&entry.temp, &entry.backup}) {
        if (ours->empty() && ours == &entry.backup)
            continue;
        if (platform::fs::FolderOf(*ours) != folder || !project_names::IsOursBeside(platform::fs::NameOf(*ours)))
            return "it names " + Quoted(*ours) + ", which is no file of ours beside " + Quoted(entry.target);
    }
    // One name cannot hold both the new content and the original.
    if (entry.temp == entry.backup)
        return "its new file and its kept original are one name";
    return {};
}

}  // namespace

std::string JournalPath(const std::string& tablesFolder)
{
    return tablesFolder + std::string(project_names::kJournal);
}

std::string EncodeJournalIn(const Journal& journal, const std::string& tablesFolder, const std::string& projectFolder)
{
    // A journal without a step in the undo folder stays in the second format, which every version
    // since it completes.
    const bool undo = journal.undo.kind != JournalUndo::Kind::None;
    // What follows must keep the order in which DecodeSecondFormat and DecodeUndoStep read it.
    std::string out(undo ? kMagic3 : kMagic2);
    out += journal.direction == JournalDirection::Forward ? "forward\n" : "back\n";
    PutNumber(out, journal.entries.size());
    out += journal.outside ? "outside\n" : "inside\n";
    for (const auto& entry : journal.entries) {
        // The table is relative to the tables folder, the other three to the project folder. With
        // "/p/String Tables/" in "/p/", a table "/p/String Tables/German/value.shl" is written as
        // "German/value.shl", the same file as target as "String Tables/German/value.shl".
        PutField(out, Relative(entry.table(), tablesFolder));
        PutField(out, Relative(entry.target, projectFolder));
        PutField(out, Relative(entry.temp, projectFolder));
        PutField(out, Relative(entry.backup, projectFolder));
        PutStamp(out, entry.newStamp);
        // The old stamp decides here, not the backup path: a backup whose stamp was never filled
        // in would be written as "none". WriteJournal fills such stamps first.
        if (entry.oldStamp.exists) {
            out += entry.keptAsCopy ? "copy\n" : "kept\n";
            PutStamp(out, entry.oldStamp);
        } else {
            out += "none\n";
        }
    }
    if (undo) {
        out += journal.undo.kind == JournalUndo::Kind::Keep ? "keep\n" : "undoes\n";
        PutNumber(out, journal.undo.record);
    }
    // The closing line shows that the journal is whole; one cut short fails to decode.
    out += kEnd;
    return out;
}

std::string EncodeJournal(const Journal& journal, const std::string& tablesFolder)
{
    return EncodeJournalIn(journal, tablesFolder, ProjectFolderOf(tablesFolder));
}

bool DecodeJournalIn(std::string_view bytes, const std::string& tablesFolder, const std::string& projectFolder,
                     Journal& journal)
{
    // Cleared first, so nothing of an earlier journal remains; after a failure it may hold the
    // records read so far.
    journal = {};
    Reader in(bytes);
    const bool first = in.Literal(kMagic1);
    const bool third = !first && in.Literal(kMagic3);
    if (!first && !third && !in.Literal(kMagic2))
        return false;
    size_t count = 0;
    // Each record takes more than one byte, so a count above the size of the file cannot be true:
    // 5000 records in 100 bytes are refused before the loop starts.
    if (!DecodeDirection(in, journal) || !in.Read(count) || count > bytes.size())
        return false;
    const bool decoded = first ? DecodeFirstFormat(in, count, tablesFolder, journal)
                               : DecodeSecondFormat(in, count, tablesFolder, projectFolder, journal);
    if (!decoded || (third && !DecodeUndoStep(in, journal)))
        return false;
    // Bytes after the closing line are refused too.
    return in.Literal(kEnd) && in.AtEnd();
}

bool DecodeJournal(std::string_view bytes, const std::string& tablesFolder, Journal& journal)
{
    return DecodeJournalIn(bytes, tablesFolder, ProjectFolderOf(tablesFolder), journal);
}

std::string JournalProblem(const Journal& journal, const std::string& tablesFolder, const std::string& projectFolder)
{
    // An undo puts originals back; and nothing written outside the project is kept for undo.
    if (journal.undo.kind == JournalUndo::Kind::Undoes && journal.direction != JournalDirection::Back)
        return "it undoes a kept copy going forward";
    if (journal.undo.kind != JournalUndo::Kind::None && journal.outside)
        return "it keeps files for undo of a copy written outside the project";
    std::set<std::string> named;
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        // Targets outside need both the journal's mark and a format that can carry it; the first
        // format has none.
        std::string problem = RecordProblem(entry, journal.outside && journal.format >= 2, tablesFolder, projectFolder);
        if (problem.empty()) {
            for (const std::string* path : {&entry.table(), &entry.target, &entry.temp, &entry.backup})
                if (!path->empty() && !named.insert(*path).second && !(path == &entry.target && entry.name.empty()))
                    problem = "it names " + Quoted(*path) + " again";
        }
        // The first record with a problem ends the check; records are counted from 1 in the
        // message.
        if (!problem.empty())
            return "record " + std::to_string(i + 1) + ": " + problem;
    }
    return {};
}

bool WriteJournalIn(int tablesFd, const std::string& tablesFolder, const std::string& projectFolder,
                    const Journal& journal, std::string* error)
{
    // The order matters: the bytes go to a temporary file, which is then renamed over the
    // journal's name, so that name never shows a half-written journal.
    const std::string bytes = EncodeJournalIn(journal, tablesFolder, projectFolder);
    const std::string name(project_names::kJournal);
    platform::fs::WrittenTemp temp;
    if (!platform::fs::WriteTempIn(
            tablesFd, name, [&bytes](const platform::fs::ContentWriter& write) { return write(bytes); }, temp, error))
        return false;
    if (!platform::fs::RenameIn(tablesFd, temp.path, tablesFd, name, error)) {
        // Called without `error`, so the reason the rename failed is what the caller sees.
        platform::fs::RemoveIn(tablesFd, temp.path);
        return false;
    }
    // The rename itself lasts through a crash only once the folder is flushed. When this fails the
    // new journal already stands under its name, though the result is false.
    return platform::fs::FlushFolderFd(tablesFd, error);
}

bool WriteJournal(const std::string& tablesFolder, const Journal& journal, std::string* error)
{
    ProjectPlace place;
    if (!place.Open(tablesFolder, false, error))
        return false;
    if (place.tables() != ProjectPlace::Tables::Folder)
        return Failed(error, "\"" + tablesFolder + "\" is no folder of the project");
    Journal stamped = journal;
    // Works on a copy, as the caller's journal is const. Only entries with a backup and no old
    // stamp are stamped from the file on disk; stamps already given are kept.
    for (auto& entry : stamped.entries)
        if (!entry.backup.empty() && !entry.oldStamp.exists)
            entry.oldStamp = platform::fs::StampOf(entry.backup);
    return WriteJournalIn(place.tablesFd(), place.tablesPath(), place.rootPath(), stamped, error);
}

FoundJournal FindJournalIn(int tablesFd, const std::string& tablesFolder, const std::string& projectFolder)
{
    // Returned untouched, this is the answer for no journal.
    FoundJournal found;
    const std::string name(project_names::kJournal);
    platform::fs::NameLook look;
    std::string why;
    if (!platform::fs::LookIn(tablesFd, name, look, &why)) {
        // A folder we may not look into holds nothing we could complete; its reads say so.
        if (errno == EACCES)
            return found;
        return {FoundJournal::Kind::Unreadable, why, {}};
    }
    switch (look.kind) {
    case platform::fs::NameKind::Missing:
        return found;
    // A link is reported and not followed, so no journal is read from wherever it leads.
    case platform::fs::NameKind::Link: {
        std::string text;
        platform::fs::ReadLinkIn(tablesFd, name, text);
        return {FoundJournal::Kind::Foreign, "it is a symbolic link to " + Quoted(text), {}};
    }
    case platform::fs::NameKind::File:
        break;
    case platform::fs::NameKind::Folder:
    case platform::fs::NameKind::Other:
        return {FoundJournal::Kind::Foreign, "it is not a regular file", {}};
    }
    std::string bytes;
    platform::fs::FileStamp stamp;
    if (!platform::fs::ReadSmallFileIn(tablesFd, name, kLargestJournal, bytes, stamp, &why))
        return {
            // The read gives one failure for two cases, told apart by the size seen at the look
            // before it: above 1048576 bytes the file is foreign, otherwise it could not be read.
            look.stamp.size > kLargestJournal ? FoundJournal::Kind::Foreign : FoundJournal::Kind::Unreadable, why, {}};
    if (!stamp.exists)
        return found;  // gone since it was looked at
    if (!DecodeJournalIn(bytes, tablesFolder, projectFolder, found.journal))
        return {FoundJournal::Kind::Damaged, "it is damaged", {}};
    // Bytes that decode can still name paths the project does not allow; such a journal is
    // foreign, not damaged, and `why` says which rule it breaks.
    found.why = JournalProblem(found.journal, tablesFolder, projectFolder);
    found.kind = found.why.empty() ? FoundJournal::Kind::Ours : FoundJournal::Kind::Foreign;
    return found;
}

bool RemoveJournalIn(int tablesFd, std::string* error)
{
    // The flush comes after the removal and only if that succeeded; without it a crash could bring
    // the journal back.
    return platform::fs::RemoveIn(tablesFd, std::string(project_names::kJournal), error) &&
           platform::fs::FlushFolderFd(tablesFd, error);
}

}  // namespace store
