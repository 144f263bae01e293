/*
 * Builds the phrases that name a kept copy to a person. SourceWords and TablesWords escape control
 * characters in each name first and then join the names through Listed, so both read alike in a
 * sentence.
 */
#include "store/undo_words.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <vector>

#include "platform/display_text.h"
#include "store/project_names.h"

namespace store {

std::string MadeAt(std::int64_t when, bool dateToo)
{
    const std::time_t time = static_cast<std::time_t>(when);
    std::tm local{};
    // A time that cannot be turned into a local date is shown as its plain number of seconds.
    if (!::localtime_r(&time, &local))
        return std::to_string(when);
    std::ostringstream text;
    text << std::put_time(&local, dateToo ? "%Y-%m-%d %H:%M" : "%H:%M");
    return text.str();
}

namespace {

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& words)
{
    std::string text;
    // The first word is tested before the last, so a single word gets no " and "; three words get
    // "", ", " and " and " in front of them.
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    return text;
}

std::string Shown(const std::string& path)
{
    return "\"" + platform::EscapeControls(path) + "\"";
}

}  // namespace

std::string SourceWords(const UndoSource& source)
{
    if (source.kind == UndoSource::Kind::Project)
        return Shown(source.path);
    std::vector<std::string> files{Shown(source.path)};
    for (const auto& path : source.alsoImported)
        files.push_back(Shown(path));
    return (files.size() == 1 ? "the file " : "the files ") + Listed(files);
}

std::string EntriesWords(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

std::string TablesWords(const UndoRecord& record, bool created)
{
    std::vector<std::string> names;
    // With `created` false this picks both links and copies, that is, the files that had an
    // original.
    for (const auto& file : record.files)
        if ((file.kept == UndoKept::Created) == created)
            names.push_back(platform::EscapeControls(file.table));
    // "Default.shl" first, then the languages as their folders sort.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // If exactly one of the two is the default file, it goes first; otherwise plain string
        // order decides, which also keeps the ordering valid when both are the default.
        return (a == project_names::kDefaultFile) != (b == project_names::kDefaultFile)
                   ? a == project_names::kDefaultFile
                   : a < b;
    });
    return Listed(names);
}

}  // namespace store
