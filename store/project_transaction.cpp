#include "store/project_transaction.h"

#include <cerrno>
#include <set>
#include <utility>

#include "platform/fs/file_ops.h"
#include "platform/fs/in_folder.h"
#include "platform/fs/path_case.h"
#include "store/journal_recovery.h"
#include "store/journal_survey.h"
#include "store/project_host.h"
#include "store/project_names.h"
#include "store/undo_folder.h"

namespace store {

namespace {

using platform::fs::FileStamp;
using platform::fs::LockMode;
using platform::fs::LockResult;
using platform::fs::NameLook;

constexpr const char* kChangedMeanwhile = "the file was changed by another program since it was read";
constexpr const char* kNotCompleted = "an interrupted copy into this project could not be completed: ";

bool Failed(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The project folder as a person names it in a command.
std::string ProjectDirectory(const ProjectPlace& place)
{
    const std::string& root = place.rootPath();
    return root.size() > 1 && root.ends_with('/') ? root.substr(0, root.size() - 1) : root.empty() ? "." : root;
}

// Where a person learns more about the journal and can remove it.
std::string JournalCommand(const ProjectPlace& place)
{
    return "vellomar-cli journal " + Quoted(ProjectDirectory(place)) + " shows it, and with --discard removes it";
}

// Why an open cannot go on with what the survey found, or "" when it can. A foreign journal stops
// a writer only; a reader is told of it once.
std::string Refusal(const JournalSurvey& survey, bool writing)
{
    const std::string journal = "the journal " + Quoted(survey.journalPath);
    switch (survey.found.kind) {
    case FoundJournal::Kind::None:
    case FoundJournal::Kind::Ours:
        return {};
    case FoundJournal::Kind::Foreign: {
        const std::string words = journal + " is not one of ours (" + survey.found.why + "): nothing of it was done";
        if (writing)
            return words + ", and nothing is written into the project while it is there; " +
                   JournalCommand(survey.place);
        Notify(words + ", and the project was read as it is; " + JournalCommand(survey.place));
        return {};
    }
    case FoundJournal::Kind::Damaged:
        return kNotCompleted + std::string("its journal ") + Quoted(survey.journalPath) + " is damaged; " +
               JournalCommand(survey.place);
    case FoundJournal::Kind::Unreadable:
        break;
    }
    return kNotCompleted + std::string("its journal ") + Quoted(survey.journalPath) + " cannot be read (" +
           survey.found.why + ")";
}

void NotifyNotRemoved(const std::vector<std::string>& notRemoved)
{
    for (const auto& file : notRemoved)
        Notify("the file " + file + ", kept by an interrupted copy, could not be removed; it may be removed by hand");
}

ProjectAccess AccessOf(LockResult result)
{
    return result == LockResult::Busy ? ProjectAccess::Busy : ProjectAccess::Ready;
}

// Same file, same content: inode, size and time (and device, for a look made in this run).
bool IsVersion(const NameLook& look, const FileStamp& expected)
{
    return expected.exists ? look.kind == platform::fs::NameKind::File && look.stamp == expected
                           : look.kind == platform::fs::NameKind::Missing;
}

}  // namespace

std::string TablesFolderOf(const CString& defaultFile)
{
    return platform::fs::FolderOf(platform::fs::ResolvePathCase(defaultFile.str()));
}

ProjectAccess ProjectLock::OpenWithoutRecovery(const std::string& tablesFolder, LockMode mode,
                                               std::chrono::milliseconds timeout)
{
    Release();
    m_tablesFolder = tablesFolder;
    const LockResult result = m_lock.Acquire(tablesFolder, mode, timeout);
    m_open = result != LockResult::Busy;
    return AccessOf(result);
}

bool ProjectLock::Recover(bool writing, bool sweep, std::string* error)
{
    JournalSurvey survey = SurveyJournal(m_tablesFolder);
    const std::string refusal = Refusal(survey, writing);
    if (!refusal.empty())
        return Failed(error, refusal);
    if (survey.found.kind == FoundJournal::Kind::Foreign)
        return true;  // a reader reads the project as it is, and nothing of ours is taken
    if (survey.found.kind == FoundJournal::Kind::Ours) {
        std::string why;
        JournalAssessment assessment;
        if (!AssessJournal(survey.place, survey.found.journal, assessment, &why))
            return Failed(error, kNotCompleted + why);
        // A journal that can never be carried out may be looked at and discarded; one whose step
        // failed (a read-only medium) is completed once the step can be taken.
        if (!assessment.problem.empty())
            return Failed(error, kNotCompleted + assessment.problem + "; " + JournalCommand(survey.place));
        std::vector<std::string> notRemoved;
        if (!CompleteJournal(survey.place, survey.found.journal, &why, &notRemoved))
            return Failed(error, kNotCompleted + why);
        NotifyNotRemoved(notRemoved);
    }
    if (sweep) {
        survey.place.Sweep();
        SweepUndoFolder(survey.place);
    }
    return true;
}

ProjectAccess ProjectLock::Open(const std::string& tablesFolder, LockMode mode, std::string* error,
                                std::chrono::milliseconds timeout)
{
    Release();
    m_tablesFolder = tablesFolder;
    LockResult result = m_lock.Acquire(tablesFolder, mode, timeout);
    if (result == LockResult::Busy)
        return ProjectAccess::Busy;
    const bool writing = mode == LockMode::Exclusive;
    JournalSurvey survey = SurveyJournal(tablesFolder);
    if (const std::string refusal = Refusal(survey, writing); !refusal.empty()) {
        Release();
        return Failed(error, refusal), ProjectAccess::Failed;
    }
    const bool journal = survey.found.kind == FoundJournal::Kind::Ours;
    const bool leftovers = survey.found.kind == FoundJournal::Kind::None &&
                           (survey.place.HasLeftovers() || HasUndoLeftovers(survey.place));
    if (!journal && !leftovers) {
        m_open = true;
        return AccessOf(result);
    }
    if (!writing && result == LockResult::Locked) {
        // A journal must be completed before anything is read; leftovers alone need not wait for
        // other readers to finish: a later open removes them.
        result = m_lock.Acquire(tablesFolder, LockMode::Exclusive, journal ? timeout : std::chrono::milliseconds(0));
        if (result == LockResult::Busy && journal)
            return ProjectAccess::Busy;
        if (result != LockResult::Busy && !Recover(false, result == LockResult::Locked, error))
            return Release(), ProjectAccess::Failed;
        result = m_lock.Acquire(tablesFolder, LockMode::Shared, timeout);
    } else if (!Recover(writing, result == LockResult::Locked, error)) {
        // Without locks (a file system that keeps none) nothing of ours is removed: a live run's
        // files could be taken.
        return Release(), ProjectAccess::Failed;
    }
    m_open = result != LockResult::Busy;
    return AccessOf(result);
}

void ProjectLock::Release()
{
    m_lock.Release();
    m_open = false;
}

ProjectAccess ProjectTransaction::Begin(const std::string& tablesFolder, std::string* error,
                                        std::chrono::milliseconds timeout)
{
    m_staged.clear();
    return m_lock.Open(tablesFolder, LockMode::Exclusive, error, timeout);
}

void ProjectTransaction::Stage(const std::string& path, std::string bytes, const FileStamp& expected)
{
    Stage(
        path, [bytes = std::move(bytes)](const platform::fs::ContentWriter& write) { return write(bytes); }, expected);
}

void ProjectTransaction::Stage(const std::string& path, platform::fs::ContentSource content, const FileStamp& expected)
{
    for (auto& staged : m_staged) {
        if (staged.path == path) {
            staged.content = std::move(content);
            return;
        }
    }
    m_staged.push_back({path, {}, std::move(content), expected, {}, -1});
}

bool ProjectTransaction::Fail(const Staged& staged, std::string reason, bool undone)
{
    m_failure = {staged.path, std::move(reason), undone};
    return false;
}

void ProjectTransaction::RemoveOurFiles()
{
    if (m_journal.undo.kind == JournalUndo::Kind::Keep) {
        UndoFolder folder;
        if (folder.Open(m_place, nullptr))
            folder.RemoveFolder(project_names::PendingFolderName(m_journal.undo.record), nullptr);
        m_journal.undo = {};
    }
    for (size_t i = 0; i < m_journal.entries.size(); ++i) {
        const JournalEntry& entry = m_journal.entries[i];
        platform::fs::RemoveIn(m_staged[i].folder, platform::fs::NameOf(entry.temp));
        if (!entry.backup.empty())
            platform::fs::RemoveIn(m_staged[i].folder, platform::fs::NameOf(entry.backup));
    }
    m_journal.entries.clear();
}

// Phase 1: every staged path is a string table of the project, where it leads is known (and
// allowed), and no file has changed since it was read. Nothing is written.
bool ProjectTransaction::CheckStaged()
{
    const std::string& tables = m_lock.tablesFolder();
    std::string why;
    if (!m_place.Open(tables, false, &why))
        return Fail(m_staged.front(), why);
    m_journal = {};
    if (m_place.tables() == ProjectPlace::Tables::LinkedOut) {
        if (!AllowOutsideLinks({m_place.linkedOut()}))
            return Fail(m_staged.front(), DescribeOutsideLink(m_place.linkedOut()) + "; " + kOutsideLinkLeave);
        if (!m_place.Open(tables, true, &why))
            return Fail(m_staged.front(), why);
        m_journal.outside = true;
    }
    std::vector<OutsideLink> links;
    std::set<std::string> targets;
    for (auto& staged : m_staged) {
        const std::string name = staged.path.starts_with(tables) ? staged.path.substr(tables.size()) : std::string();
        if (!project_names::IsCommittedName(name))
            return Fail(staged, "it is not one of the project's string tables (Default.shl, <language>/value.shl) "
                                "nor an import record (.vellomar-imports/<language>)");
        if (!m_place.Resolve(name, staged.target, &why))
            return Fail(staged, why);
        if (staged.target.NeedsLeave())
            links.push_back(staged.target.outside);
        if (!targets.insert(staged.target.path).second)
            return Fail(staged, "it leads to the same file as another file of the copy: " + staged.target.path);
    }
    if (!AllowOutsideLinks(links)) {
        for (const auto& staged : m_staged)
            if (staged.target.NeedsLeave())
                return Fail(staged, DescribeOutsideLink(staged.target.outside, staged.path) + "; " + kOutsideLinkLeave);
    }
    for (auto& staged : m_staged) {
        m_journal.outside = m_journal.outside || !staged.target.inside;
        staged.folder = m_place.FolderOf(staged.target.path, &why);
        NameLook look;
        if (staged.folder < 0 ||
            !platform::fs::LookIn(staged.folder, platform::fs::NameOf(staged.target.path), look, &why))
            return Fail(staged, why);
        if (!IsVersion(look, staged.expected))
            return Fail(staged, kChangedMeanwhile);
    }
    return true;
}

// Phase 2: every new file in full beside its target, and every original kept aside under a
// second name, before anything is replaced. The second name is a hard link, so that putting it
// back restores the very file, its inode, owner and other links; a copy where the file system has
// no hard links.
bool ProjectTransaction::WriteNewFiles()
{
    std::string why;
    for (auto& staged : m_staged) {
        const std::string name = platform::fs::NameOf(staged.target.path);
        const std::string folder = platform::fs::FolderOf(staged.target.path);
        const std::string inProject = staged.target.inside ? m_place.rootPath() : std::string();
        platform::fs::WrittenTemp temp;
        // Taken out before it runs: whatever it holds goes as soon as its file is written.
        const platform::fs::ContentSource content = std::exchange(staged.content, nullptr);
        bool written = false;
        try {
            written = platform::fs::WriteTempIn(staged.folder, name, content, temp, &why);
        } catch (...) {
            // A source that cannot go on (out of memory) takes the files written so far with it.
            RemoveOurFiles();
            Rollback();
            throw;
        }
        if (!written) {
            RemoveOurFiles();
            return Fail(staged, why);
        }
        JournalEntry entry;
        entry.target = inProject + staged.target.path;
        entry.temp = inProject + folder + temp.path;
        entry.newStamp = temp.stamp;
        // A string table reached through a link (of its own, or of "String Tables") is named
        // beside its target.
        if (entry.target != m_place.tablesPath() + staged.target.name)
            entry.name = m_place.tablesPath() + staged.target.name;
        m_journal.entries.push_back(entry);
        staged.written = temp.stamp;
        if (!staged.expected.exists)
            continue;
        JournalEntry& kept = m_journal.entries.back();
        const std::string backup = platform::fs::TempNameFor(name);
        kept.backup = inProject + folder + backup;
        kept.oldStamp = staged.expected;
        NameLook look;
        if (platform::fs::LinkIn(staged.folder, name, backup, &why)) {
            if (!platform::fs::LookIn(staged.folder, backup, look, &why) ||
                (!IsVersion(look, staged.expected) && !Failed(&why, kChangedMeanwhile))) {
                RemoveOurFiles();
                return Fail(staged, why);
            }
            continue;
        }
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
            kept.backup.clear();
            RemoveOurFiles();
            return Fail(staged, why);
        }
        std::string original;
        FileStamp read;
        platform::fs::WrittenTemp copy;
        kept.backup.clear();
        if (!platform::fs::ReadSmallFileIn(staged.folder, name, SIZE_MAX, original, read, &why) ||
            (read != staged.expected && !Failed(&why, kChangedMeanwhile)) ||
            !platform::fs::WriteTempIn(
                staged.folder, name, [&original](const platform::fs::ContentWriter& write) { return write(original); },
                copy, &why)) {
            RemoveOurFiles();
            return Fail(staged, why);
        }
        kept.backup = inProject + folder + copy.path;
        kept.oldStamp = copy.stamp;
        kept.keptAsCopy = true;
    }
    return true;
}

// Phase 3: the new files' names and the kept originals on disk before the journal names them.
bool ProjectTransaction::FlushNewFiles()
{
    std::set<int> folders{m_place.tablesFd()};
    for (const auto& staged : m_staged)
        folders.insert(staged.folder);
    std::string why;
    for (const int folder : folders) {
        if (!platform::fs::FlushFolderFd(folder, &why)) {
            RemoveOurFiles();
            return Fail(m_staged.front(), why);
        }
    }
    return true;
}

// Phase 4, the commit point: from here on an open after a crash renames the rest into place.
bool ProjectTransaction::WriteJournalOfCommit()
{
    std::string why;
    if (WriteJournalIn(m_place.tablesFd(), m_place.tablesPath(), m_place.rootPath(), m_journal, &why))
        return true;
    platform::fs::RemoveIn(m_place.tablesFd(), std::string(project_names::kJournal));
    RemoveOurFiles();
    return Fail(m_staged.front(), "writing the journal in " + Quoted(m_place.tablesPath()) + ": " + why);
}

// Phase 5: each new file renamed over its target, each target checked once more just before. A
// rename that fails puts every original back.
bool ProjectTransaction::RenameIntoPlace()
{
    std::string why;
    for (size_t i = 0; i < m_staged.size(); ++i) {
        const Staged& staged = m_staged[i];
        const std::string name = platform::fs::NameOf(staged.target.path);
        NameLook look;
        const bool replaced = platform::fs::LookIn(staged.folder, name, look, &why) &&
                              (IsVersion(look, staged.expected) || Failed(&why, kChangedMeanwhile)) &&
                              platform::fs::RenameIn(staged.folder, platform::fs::NameOf(m_journal.entries[i].temp),
                                                     staged.folder, name, &why);
        if (replaced)
            continue;
        // Putting the originals back starts only once the journal says so on disk: should this
        // run stop midway, the next open then goes on putting back instead of forward.
        m_journal.direction = JournalDirection::Back;
        std::string undoWhy;
        if (!WriteJournalIn(m_place.tablesFd(), m_place.tablesPath(), m_place.rootPath(), m_journal, &undoWhy))
            return Fail(staged,
                        why + "; the files already replaced stay so, as the next open completes the copy (" + undoWhy +
                            ")",
                        false);
        std::vector<std::string> notRemoved;
        if (!CompleteJournal(m_place, m_journal, &undoWhy, &notRemoved))
            return Fail(staged, why + "; putting the files back failed: " + undoWhy, false);
        for (const auto& file : notRemoved)
            why += "; the kept original " + file + " could not be removed";
        return Fail(staged, why);
    }
    return true;
}

// Phase 6: every file is new now; what is left (flushing, removing the journal and the originals
// kept aside) an open completes should it fail here.
void ProjectTransaction::Complete()
{
    std::vector<std::string> notRemoved;
    CompleteJournal(m_place, m_journal, nullptr, &notRemoved);
    NotifyNotRemoved(notRemoved);
}

bool ProjectTransaction::Commit(Failure* failure)
{
    if (m_staged.empty()) {
        m_keeping.reset();
        m_lock.Release();
        return true;
    }
    bool committed = CheckStaged() && WriteNewFiles();
    if (committed)
        PrepareUndo();
    committed = committed && FlushNewFiles() && WriteJournalOfCommit() && RenameIntoPlace();
    if (!committed) {
        if (failure)
            *failure = std::move(m_failure);
        Rollback();
        return false;
    }
    Complete();
    m_place = ProjectPlace();
    m_lock.Release();
    return true;
}

FileStamp ProjectTransaction::Written(const std::string& path) const
{
    for (const auto& staged : m_staged)
        if (staged.path == path)
            return staged.written;
    return {};
}

void ProjectTransaction::Rollback()
{
    m_keeping.reset();
    m_staged.clear();
    m_journal = {};
    m_place = ProjectPlace();
    m_lock.Release();
}

}  // namespace store
