#include "store/project_journal.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <set>

#include "platform/fs/atomic_write.h"
#include "platform/fs/file_read.h"
#include "platform/fs/fs_fault.h"

namespace {


constexpr std::string_view kMagic = "vellomar journal 1\n";
constexpr std::string_view kEnd = "end\n";
constexpr const char* kJournalName = ".vellomar-journal";

bool Failed(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

std::string Relative(const std::string& path, const std::string& tablesFolder)
{
    return path.starts_with(tablesFolder) && !tablesFolder.empty() ? path.substr(tablesFolder.size()) : path;
}

std::string Absolute(const std::string& path, const std::string& tablesFolder)
{
    return path.empty() || path.starts_with('/') ? path : tablesFolder + path;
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

    bool AtEnd() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

// True when `path` names something (a broken link counts); false when it does not; an error
// other than absence fails the step.
bool Exists(const std::string& path, bool& exists, std::string* error)
{
    struct stat st {};
    if (platform::fs::Step(platform::fs::WriteStep::Look, [&] { return ::lstat(path.c_str(), &st); }) == 0) {
        exists = true;
        return true;
    }
    exists = false;
    if (errno == ENOENT)
        return true;
    return Failed(error, "looking for \"" + path + "\": " + platform::fs::ErrorText(errno));
}

bool Step(bool ok, const std::string& path, std::string* error)
{
    if (!ok && error)
        *error = "\"" + path + "\": " + *error;
    return ok;
}

bool FlushFolders(const Journal& journal, const std::string& tablesFolder, std::string* error)
{
    std::set<std::string> folders{tablesFolder};
    for (const auto& entry : journal.entries)
        folders.insert(platform::fs::FolderOf(entry.target));
    for (const auto& folder : folders)
        if (!Step(platform::fs::FlushFolder(folder, error), folder, error))
            return false;
    return true;
}

}  // namespace

std::string JournalPath(const std::string& tablesFolder)
{
    return tablesFolder + kJournalName;
}

std::string EncodeJournal(const Journal& journal, const std::string& tablesFolder)
{
    std::string out(kMagic);
    out += journal.direction == JournalDirection::Forward ? "forward\n" : "back\n";
    PutNumber(out, journal.entries.size());
    for (const auto& entry : journal.entries) {
        PutField(out, Relative(entry.target, tablesFolder));
        PutField(out, Relative(entry.temp, tablesFolder));
        PutField(out, Relative(entry.backup, tablesFolder));
        PutNumber(out, entry.newStamp.device);
        PutNumber(out, entry.newStamp.inode);
        PutNumber(out, entry.newStamp.size);
        PutNumber(out, entry.newStamp.mtimeNs);
    }
    out += kEnd;
    return out;
}

bool DecodeJournal(std::string_view bytes, const std::string& tablesFolder, Journal& journal)
{
    journal = {};
    Reader in(bytes);
    if (!in.Literal(kMagic))
        return false;
    if (in.Literal("forward\n"))
        journal.direction = JournalDirection::Forward;
    else if (in.Literal("back\n"))
        journal.direction = JournalDirection::Back;
    else
        return false;
    size_t count = 0;
    if (!in.Read(count) || count > bytes.size())
        return false;
    for (size_t i = 0; i < count; ++i) {
        JournalEntry entry;
        entry.newStamp.exists = true;
        if (!in.Field(entry.target) || !in.Field(entry.temp) || !in.Field(entry.backup) ||
            !in.Read(entry.newStamp.device) || !in.Read(entry.newStamp.inode) || !in.Read(entry.newStamp.size) ||
            !in.Read(entry.newStamp.mtimeNs) || entry.target.empty() || entry.temp.empty())
            return false;
        entry.target = Absolute(entry.target, tablesFolder);
        entry.temp = Absolute(entry.temp, tablesFolder);
        entry.backup = Absolute(entry.backup, tablesFolder);
        journal.entries.push_back(std::move(entry));
    }
    return in.Literal(kEnd) && in.AtEnd();
}

bool WriteJournal(const std::string& tablesFolder, const Journal& journal, std::string* error)
{
    return platform::fs::ReplaceAtomically(JournalPath(tablesFolder), EncodeJournal(journal, tablesFolder), nullptr,
                                           nullptr, error) &&
           platform::fs::FlushFolder(tablesFolder, error);
}

bool ReadJournal(const std::string& tablesFolder, bool& present, Journal& journal, std::string* error)
{
    platform::fs::FileContent content;
    if (!platform::fs::ReadWholeFile(JournalPath(tablesFolder), content, error))
        return false;
    present = content.stamp.exists;
    if (!present)
        return true;
    if (!DecodeJournal(content.bytes, tablesFolder, journal))
        return Failed(error, "its journal \"" + JournalPath(tablesFolder) + "\" is damaged");
    return true;
}

bool CompleteJournal(const std::string& tablesFolder, const Journal& journal, std::string* error)
{
    using platform::fs::RemoveFile;
    using platform::fs::RenameFile;
    using platform::fs::StampOf;
    if (journal.direction == JournalDirection::Forward) {
        for (const auto& entry : journal.entries) {
            bool pending = false;
            if (!Exists(entry.temp, pending, error))
                return false;
            if (pending && !Step(RenameFile(entry.temp, entry.target, error), entry.target, error))
                return false;
        }
    } else {
        for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
            bool pending = false;
            if (!Exists(it->temp, pending, error))
                return false;
            if (pending) {
                // Never renamed: the target is still the original.
                if (!Step(RemoveFile(it->temp, error), it->temp, error))
                    return false;
                continue;
            }
            const bool ours = StampOf(it->target) == it->newStamp;
            bool kept = false;
            if (!it->backup.empty() && !Exists(it->backup, kept, error))
                return false;
            if (ours && kept && !Step(RenameFile(it->backup, it->target, error), it->target, error))
                return false;
            if (ours && it->backup.empty() && !Step(RemoveFile(it->target, error), it->target, error))
                return false;
        }
    }
    // The files are in their final state and on disk before the journal that describes them goes.
    if (!FlushFolders(journal, tablesFolder, error))
        return false;
    if (!Step(RemoveFile(JournalPath(tablesFolder), error), JournalPath(tablesFolder), error) ||
        !Step(platform::fs::FlushFolder(tablesFolder, error), tablesFolder, error))
        return false;
    for (const auto& entry : journal.entries) {
        // What is left now is ours alone: a kept original no longer needed, or, going back, a new
        // file that someone else's replacement has made superfluous.
        if (!entry.backup.empty())
            RemoveFile(entry.backup, nullptr);
        RemoveFile(entry.temp, nullptr);
    }
    return true;
}
