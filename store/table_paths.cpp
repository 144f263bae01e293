// How a side's paths and entry keys are formed, and which language is the default.
#include <charconv>
#include <string>

#include "store/string_tables.h"

namespace store {

CString DefaultFilePath(const CString& directory)
{
    return directory + "/String Tables/Default.shl";
}

CString ValueFilePath(const CString& directory, const CString& language)
{
    // Appended rather than formatted, so that no byte of either string can be lost.
    return directory + "/String Tables/" + language + "/value.shl";
}

CString EntryKey(int n)
{
    // "Entry%d", without a format string read for each of a million keys.
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
    std::string key = "Entry";
    key.append(digits, end);
    return CString(std::move(key));
}

int DefaultLanguageIndex(const std::vector<CString>& languages)
{
    if (languages.empty())
        return -1;
    // The search starts at the second name and wraps round to the first, so the first name
    // wins only when no later name matches.
    const size_t count = languages.size();
    for (size_t step = 1; step <= count; ++step) {
        const size_t i = step % count;
        if (languages[i].CompareNoCase(kDefaultLanguage) == 0)
            return static_cast<int>(i);
    }
    return 0;
}

}  // namespace store
