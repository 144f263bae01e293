// The string-table store: the layout of a project's string tables and every read and write of
// "Default.shl" and "value.shl". Paths in, text out; no state is kept between calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/fs/file_stamp.h"

namespace store {

inline constexpr const char* kDefaultLanguage = "0009-English";

std::vector<CString> ListLanguages(const CString& directory);
// The same, telling a folder that cannot be read (false, `languages` empty, *error says why, such
// as "Permission denied") from one that holds no language folder.
bool ListLanguages(const CString& directory, std::vector<CString>& languages, std::string* error);
// Index into `languages` of the default language, or -1 when the list is empty.
int DefaultLanguageIndex(const std::vector<CString>& languages);

CString DefaultFilePath(const CString& directory);
CString ValueFilePath(const CString& directory, const CString& language);
// The presence test: true when either file opens for reading. False when neither does; *error
// (when given) is then "" for files that are absent, says "Permission denied" when one is there
// but may not be read, and says why when the system failed otherwise, such as an input/output
// error, which is no answer either way.
bool FilesPresent(const CString& defaultFile, const CString& valueFile, std::string* error = nullptr);

// The listed entries: the identifiers of "Default.shl" under "Entry0", "Entry1", ... up to the
// first number that reads empty (the gap); the count is size(), the number the next entry takes.
std::vector<CString> ListEntries(const CString& defaultFile);
// The same, reading "Default.shl" only as far as its first [Data] section goes; false when the
// file exists but cannot be read (`entries` empty, *error says why).
// *stamp (when given) is the version of the file read.
bool ListEntries(const CString& defaultFile, std::vector<CString>& entries, std::string* error,
                 platform::fs::FileStamp* stamp = nullptr);
// The same identifiers handed to `fn` one by one, each view valid during its call only.
// *stamp (when given) is the version of the file read. On failure *outOfMemory (when given) says
// whether the file did not fit in memory.
bool ForEachListedEntry(const CString& defaultFile, const std::function<void(std::string_view)>& fn, std::string* error,
                        platform::fs::FileStamp* stamp = nullptr, bool* outOfMemory = nullptr);
CString ReadValue(const CString& valueFile, const CString& identifier);
CString ReadComment(const CString& defaultFile, const CString& identifier);

// Reads yield empty text when a file is missing or cannot be read. Each write changes the file in
// one atomic rewrite and returns true, or returns false and leaves it byte for byte as it was;
// *error (when given) then says why, without the file's name.
bool WriteEntryName(const CString& defaultFile, int n, const CString& identifier, std::string* error = nullptr);
bool WriteComment(const CString& defaultFile, const CString& identifier, const CString& comment,
                  std::string* error = nullptr);
bool WriteValue(const CString& valueFile, const CString& identifier, const CString& value,
                std::string* error = nullptr);

// The key of entry n in section "Data": "Entry%d".
CString EntryKey(int n);

}  // namespace store
