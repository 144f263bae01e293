#include "store/project_journal.h"

#include <cerrno>
#include <charconv>
#include <set>

#include "platform/fs/file_ops.h"
#include "platform/fs/in_folder.h"
#include "platform/fs/link_walk.h"
#include "store/project_names.h"
#include "store/project_place.h"

namespace store {

namespace {

constexpr std::string_view kMagic1 = "vellomar journal 1\n";
constexpr std::string_view kMagic2 = "vellomar journal 2\n";
constexpr std::string_view kEnd = "end\n";
// Far more than the records of a copy into a project with hundreds of languages: anything larger
// is no journal of ours, and is not read into memory.
constexpr std::size_t kLargestJournal = std::size_t{1} << 20;

bool Failed(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

std::string Relative(const std::string& path, const std::string& folder)
{
    return path.starts_with(folder) ? path.substr(folder.size()) : path;
}

std::string Absolute(const std::string& path, const std::string& folder)
{
    return path.empty() || path.starts_with('/') ? path : folder + path;
}

// A field as "<length>:<bytes>\n", so that any byte a file name can hold is kept.
void PutField(std::string& out, std::string_view field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
    out += '\n';
}

template <class Number>
void PutNumber(std::string& out, Number n)
{
    out += std::to_string(n);
    out += '\n';
}

// A stamp without its device number.
void PutStamp(std::string& out, const platform::fs::FileStamp& stamp)
{
    PutNumber(out, stamp.inode);
    PutNumber(out, stamp.size);
    PutNumber(out, stamp.mtimeNs);
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}

    bool Literal(std::string_view text)
    {
        if (!m_rest.starts_with(text))
            return false;
        m_rest.remove_prefix(text.size());
        return true;
    }

    template <class Number>
    bool Read(Number& n)
    {
        const auto [end, ec] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), n);
        if (ec != std::errc() || end == m_rest.data())
            return false;
        m_rest.remove_prefix(static_cast<size_t>(end - m_rest.data()));
        return Literal("\n");
    }

    bool Field(std::string& field)
    {
        size_t length = 0;
        const auto [end, ec] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), length);
        if (ec != std::errc() || end == m_rest.data())
            return false;
        m_rest.remove_prefix(static_cast<size_t>(end - m_rest.data()));
        if (!Literal(":") || m_rest.size() < length + 1 || m_rest[length] != '\n')
            return false;
        field.assign(m_rest.substr(0, length));
        m_rest.remove_prefix(length + 1);
        return true;
    }

    bool Stamp(platform::fs::FileStamp& stamp)
    {
        stamp = {};
        stamp.exists = true;
        return Read(stamp.inode) && Read(stamp.size) && Read(stamp.mtimeNs);
    }

    bool AtEnd() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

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
        entry.newStamp.exists = true;
        if (!in.Field(entry.target) || !in.Field(entry.temp) || !in.Field(entry.backup) ||
            !in.Read(entry.newStamp.device) || !in.Read(entry.newStamp.inode) || !in.Read(entry.newStamp.size) ||
            !in.Read(entry.newStamp.mtimeNs) || entry.target.empty() || entry.temp.empty())
            return false;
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
        if (entry.name == entry.target)
            entry.name.clear();
        journal.entries.push_back(std::move(entry));
    }
    return true;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// True for `path` as a path beneath `folder`, of plain names; `rest` is that path.
bool Beneath(const std::string& path, const std::string& folder, std::string& rest)
{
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
    if (!Beneath(entry.table(), projectFolder, rest))
        return "it names " + Quoted(entry.table()) + ", which is outside the project folder";
    if (!Beneath(entry.table(), tablesFolder, rest) || !project_names::IsTableName(rest))
        return "it names " + Quoted(entry.table()) + ", which is not a string table of the project";
    if (!Beneath(entry.target, projectFolder, rest) && !(outsideAllowed && IsAbsolutePlain(entry.target)))
        return "it names " + Quoted(entry.target) + ", which is outside the project folder";
    const std::string targetName = platform::fs::NameOf(entry.target);
    if (targetName == project_names::kJournal || project_names::IsOursBeside(targetName))
        return "it names " + Quoted(entry.target) + ", which is a file of ours, not a string table";
    const std::string folder = platform::fs::FolderOf(entry.target);
    for (const std::string* ours : {&entry.temp, &entry.backup}) {
        if (ours->empty() && ours == &entry.backup)
            continue;
        if (platform::fs::FolderOf(*ours) != folder || !project_names::IsOursBeside(platform::fs::NameOf(*ours)))
            return "it names " + Quoted(*ours) + ", which is no file of ours beside " + Quoted(entry.target);
    }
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
    std::string out(kMagic2);
    out += journal.direction == JournalDirection::Forward ? "forward\n" : "back\n";
    PutNumber(out, journal.entries.size());
    out += journal.outside ? "outside\n" : "inside\n";
    for (const auto& entry : journal.entries) {
        PutField(out, Relative(entry.table(), tablesFolder));
        PutField(out, Relative(entry.target, projectFolder));
        PutField(out, Relative(entry.temp, projectFolder));
        PutField(out, Relative(entry.backup, projectFolder));
        PutStamp(out, entry.newStamp);
        if (entry.oldStamp.exists) {
            out += entry.keptAsCopy ? "copy\n" : "kept\n";
            PutStamp(out, entry.oldStamp);
        } else {
            out += "none\n";
        }
    }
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
    journal = {};
    Reader in(bytes);
    const bool first = in.Literal(kMagic1);
    if (!first && !in.Literal(kMagic2))
        return false;
    size_t count = 0;
    if (!DecodeDirection(in, journal) || !in.Read(count) || count > bytes.size())
        return false;
    const bool decoded = first ? DecodeFirstFormat(in, count, tablesFolder, journal)
                               : DecodeSecondFormat(in, count, tablesFolder, projectFolder, journal);
    return decoded && in.Literal(kEnd) && in.AtEnd();
}

bool DecodeJournal(std::string_view bytes, const std::string& tablesFolder, Journal& journal)
{
    return DecodeJournalIn(bytes, tablesFolder, ProjectFolderOf(tablesFolder), journal);
}

std::string JournalProblem(const Journal& journal, const std::string& tablesFolder, const std::string& projectFolder)
{
    std::set<std::string> named;
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        std::string problem = RecordProblem(entry, journal.outside && journal.format >= 2, tablesFolder, projectFolder);
        if (problem.empty()) {
            for (const std::string* path : {&entry.table(), &entry.target, &entry.temp, &entry.backup})
                if (!path->empty() && !named.insert(*path).second && !(path == &entry.target && entry.name.empty()))
                    problem = "it names " + Quoted(*path) + " again";
        }
        if (!problem.empty())
            return "record " + std::to_string(i + 1) + ": " + problem;
    }
    return {};
}

bool WriteJournalIn(int tablesFd, const std::string& tablesFolder, const std::string& projectFolder,
                    const Journal& journal, std::string* error)
{
    const std::string bytes = EncodeJournalIn(journal, tablesFolder, projectFolder);
    const std::string name(project_names::kJournal);
    platform::fs::WrittenTemp temp;
    if (!platform::fs::WriteTempIn(
            tablesFd, name, [&bytes](const platform::fs::ContentWriter& write) { return write(bytes); }, temp, error))
        return false;
    if (!platform::fs::RenameIn(tablesFd, temp.path, tablesFd, name, error)) {
        platform::fs::RemoveIn(tablesFd, temp.path);
        return false;
    }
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
    for (auto& entry : stamped.entries)
        if (!entry.backup.empty() && !entry.oldStamp.exists)
            entry.oldStamp = platform::fs::StampOf(entry.backup);
    return WriteJournalIn(place.tablesFd(), place.tablesPath(), place.rootPath(), stamped, error);
}

FoundJournal FindJournalIn(int tablesFd, const std::string& tablesFolder, const std::string& projectFolder)
{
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
            look.stamp.size > kLargestJournal ? FoundJournal::Kind::Foreign : FoundJournal::Kind::Unreadable, why, {}};
    if (!stamp.exists)
        return found;  // gone since it was looked at
    if (!DecodeJournalIn(bytes, tablesFolder, projectFolder, found.journal))
        return {FoundJournal::Kind::Damaged, "it is damaged", {}};
    found.why = JournalProblem(found.journal, tablesFolder, projectFolder);
    found.kind = found.why.empty() ? FoundJournal::Kind::Ours : FoundJournal::Kind::Foreign;
    return found;
}

bool RemoveJournalIn(int tablesFd, std::string* error)
{
    return platform::fs::RemoveIn(tablesFd, std::string(project_names::kJournal), error) &&
           platform::fs::FlushFolderFd(tablesFd, error);
}

}  // namespace store
