// The journal of a project commit: a small file in "String Tables" naming, for each file being
// replaced, its new content's temporary file and the original kept aside, so that whoever opens
// the project next can finish the commit (or undo it) after a crash at any instant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/file_stamp.h"

struct JournalEntry {
    std::string target;                // the file replaced
    std::string temp;                  // its new content, renamed over it when the commit goes forward
    std::string backup;                // a second name of the original; "" when the target did not exist
    platform::fs::FileStamp newStamp;  // the temporary file's, which the target has once renamed
};

enum class JournalDirection {
    Forward,  // every new file and every original is on disk: rename each new file into place
    Back,     // a rename failed: put every original back
};

struct Journal {
    JournalDirection direction = JournalDirection::Forward;
    std::vector<JournalEntry> entries;
};

// Where the journal of the project whose "String Tables" folder is `tablesFolder` (ending in '/')
// lives. Its name starts with '.', as every file this program leaves beside a project's files.
std::string JournalPath(const std::string& tablesFolder);

// The journal as bytes and back. Paths inside "String Tables" are kept relative to it, so that a
// project moved or renamed after a crash is still completed. Decode is false for anything that is
// not a whole journal of this format.
std::string EncodeJournal(const Journal& journal, const std::string& tablesFolder);
bool DecodeJournal(std::string_view bytes, const std::string& tablesFolder, Journal& journal);

// Writes the journal in one atomic replacement and flushes the folder, so that it is on disk
// whole or not at all. False (*error says why) when it could not be written.
bool WriteJournal(const std::string& tablesFolder, const Journal& journal, std::string* error);

// Reads the project's journal: true with *present false when there is none; false (*error says
// why) when one is there but cannot be read or is damaged.
bool ReadJournal(const std::string& tablesFolder, bool& present, Journal& journal, std::string* error);

// Carries the journal out, in its direction, and removes it, the temporary files and the kept
// originals. Every step may have been done before (by a run that crashed midway through this very
// completion): each is done only when still needed. A target some other program has replaced
// since is left as that program made it. False (*error says why) when a step fails; the journal
// then stays for the next open to complete.
bool CompleteJournal(const std::string& tablesFolder, const Journal& journal, std::string* error);
