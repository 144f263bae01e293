// The string-table store: the layout of a project's string tables and every read and write of
// "Default.shl" and "value.shl". Paths in, text out; no state is kept between calls.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

inline constexpr const char* kDefaultLanguage = "0009-English";

std::vector<CString> ListLanguages(const CString& directory);
// Index into `languages` of the default language, or -1 when the list is empty.
int DefaultLanguageIndex(const std::vector<CString>& languages);

CString DefaultFilePath(const CString& directory);
CString ValueFilePath(const CString& directory, const CString& language);
bool FilesPresent(const CString& defaultFile, const CString& valueFile);

std::vector<CString> ListEntries(const CString& defaultFile);  // the count is size()
CString ReadValue(const CString& valueFile, const CString& identifier);
CString ReadComment(const CString& defaultFile, const CString& identifier);

// Each write changes the file in one atomic rewrite, or returns false and leaves it byte for
// byte as it was; StoreLastError() then says why.
bool WriteEntryName(const CString& defaultFile, int n, const CString& identifier);
bool WriteComment(const CString& defaultFile, const CString& identifier, const CString& comment);
bool WriteValue(const CString& valueFile, const CString& identifier, const CString& value);

// Why the last failed write of this thread failed.
const std::string& StoreLastError();

// The key of entry n in section "Data": "Entry%d".
CString EntryKey(int n);
