// The journal of a project commit: a small file in "String Tables" naming, for each file being
// replaced, its new content's temporary file and the original kept aside, with the stamp of
// each, so that whoever opens the project next can finish the commit (or undo it) after a crash at
// any instant. A journal is read as untrusted input: one that names anything but the files of
// store/project_names.h beneath the project folder is foreign, and nothing of it is done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/file_stamp.h"

namespace store {

struct JournalEntry {
    JournalEntry() = default;
    JournalEntry(std::string target_, std::string temp_, std::string backup_, platform::fs::FileStamp newStamp_)
        : target(std::move(target_)), temp(std::move(temp_)), backup(std::move(backup_)), newStamp(newStamp_)
    {}

    std::string target;                // the file replaced (what the string table's links lead to)
    std::string temp;                  // its new content, renamed over it when the commit goes forward
    std::string backup;                // a second name of the original; "" when the target did not exist
    platform::fs::FileStamp newStamp;  // the temporary file's, which the target has once renamed
    // The kept original's (exists false with a backup: not known, as in journals of the first
    // format; WriteJournal then takes it from the backup). The target had it too before the
    // commit, unless the original was kept as a copy.
    platform::fs::FileStamp oldStamp;
    // The string table written, when it is a link that leads to `target`; "" when it is `target`.
    std::string name;
    bool keptAsCopy = false;  // the file system has no hard links: the kept original is a copy

    const std::string& table() const { return name.empty() ? target : name; }
};

enum class JournalDirection {
    Forward,  // every new file and every original is on disk: rename each new file into place
    Back,     // a rename failed: put every original back
};

// What the commit does in the undo folder (store/undo_folder.h) as it ends.
struct JournalUndo {
    enum class Kind {
        None,
        Keep,    // a copy keeping what it replaces: going forward, its kept originals go into
                 // "<record>.pending", which then becomes "<record>"; going back, that folder goes
        Undoes,  // the undo of the kept copy "<record>" (always going back): the record goes
    };
    Kind kind = Kind::None;
    std::uint64_t record = 0;
};

struct Journal {
    JournalDirection direction = JournalDirection::Forward;
    std::vector<JournalEntry> entries;
    // 1: written by earlier versions (paths relative to "String Tables"); 2; 3: 2 with `undo`
    int format = 2;
    bool outside = false;  // a target lies outside the project, written with the user's leave
    JournalUndo undo;
};

// Where the journal of the project whose "String Tables" folder is `tablesFolder` (ending in '/')
// lives. Its name starts with '.', as every file this program leaves beside a project's files.
std::string JournalPath(const std::string& tablesFolder);

// The journal as bytes and back. Paths beneath the project folder (the one holding
// `tablesFolder`) are kept relative to it, the string tables relative to `tablesFolder`, so that a
// project moved or renamed after a crash is still completed; stamps without the device number,
// which a reboot or a new mount may change. Decode reads this format and the first one; it is
// false for anything that is not a whole journal of either. Decoding says nothing of whether the
// paths are allowed (see JournalProblem).
std::string EncodeJournal(const Journal& journal, const std::string& tablesFolder);
bool DecodeJournal(std::string_view bytes, const std::string& tablesFolder, Journal& journal);
// The same with the project folder given (when "String Tables" is reached through a link).
std::string EncodeJournalIn(const Journal& journal, const std::string& tablesFolder, const std::string& projectFolder);
bool DecodeJournalIn(std::string_view bytes, const std::string& tablesFolder, const std::string& projectFolder,
                     Journal& journal);

// "" when every record of `journal` (as decoded for `tablesFolder` in `projectFolder`) names only
// files of ours: a string table, a target beneath the project folder (or, when the journal says
// it was written with leave to go outside, an absolute path), and temporary files and kept
// originals beside the target. Otherwise what is wrong with the first record that is not so.
std::string JournalProblem(const Journal& journal, const std::string& tablesFolder, const std::string& projectFolder);

// Writes the journal in one atomic replacement through the folder's descriptor (never through a
// link at the journal's name) and flushes the folder, so that it is on disk whole or not at all.
// False (*error says why) when it could not be written.
bool WriteJournal(const std::string& tablesFolder, const Journal& journal, std::string* error);
bool WriteJournalIn(int tablesFd, const std::string& tablesFolder, const std::string& projectFolder,
                    const Journal& journal, std::string* error);

// What is found at the journal's name.
struct FoundJournal {
    enum class Kind {
        None,        // no journal
        Ours,        // a journal of ours: `journal` says what to complete
        Foreign,     // not one of ours (`why`): nothing of it is to be done
        Damaged,     // not a whole journal (`why`)
        Unreadable,  // there, but it cannot be read (`why`)
    };
    Kind kind = Kind::None;
    std::string why;
    Journal journal;  // Ours, and Foreign when it could be decoded
};
// A "String Tables" that may not be looked into (EACCES) holds no journal here: its reads fail on
// their own, and say why.
FoundJournal FindJournalIn(int tablesFd, const std::string& tablesFolder, const std::string& projectFolder);

// Removes the journal's name (a link there is removed itself), then flushes the folder.
bool RemoveJournalIn(int tablesFd, std::string* error);

}  // namespace store
