#include "store/appended_entries.h"

#include "profile/line_syntax.h"
#include "store/table_names.h"

namespace store {

using table_names::kCommentKey;
using table_names::kDataSection;
using table_names::kEntryPrefix;

namespace {

// "Entry<n>", in one string kept for every entry of a run instead of one made for each.
class EntryName {
public:
    std::string_view Of(int n)
    {
        m_name.assign(kEntryPrefix);
        m_name += std::to_string(n);
        return m_name;
    }

private:
    std::string m_name;
};

}  // namespace

bool CanAppendListing(const TableFile& defaultFile, std::string_view identifier)
{
    return defaultFile.IsNewSection(identifier);
}

bool CanAppendText(const TableFile& valueFile, std::string_view identifier)
{
    return valueFile.IsNewKey(kDataSection, identifier);
}

namespace {

// Whether what the format can hold is all a write into `file` is checked for (no UTF-16, whose
// text must also be UTF-8, and a file that was read).
bool TakesBytes(const TableFile& file)
{
    const profile::Encoding encoding = file.encoding();
    return file.readable() && encoding != profile::Encoding::Utf16Le && encoding != profile::Encoding::Utf16Be;
}

}  // namespace

std::string WhyListingNotWritable(const TableFile& defaultFile, const AppendedEntry& entry)
{
    // The lines at one look, as nearly every entry of a large copy is writable: an identifier
    // that can be a key can also be a section name and a value, and "Data", "Entry<n>" and
    // "Comment" always can.
    if (TakesBytes(defaultFile) && profile::IsWritableKeyName(entry.identifier) &&
        profile::IsWritableValue(entry.comment))
        return {};
    EntryName name;
    std::string why = defaultFile.WhyNotWritable(kDataSection, name.Of(entry.number), entry.identifier);
    if (why.empty())
        why = defaultFile.WhyNotWritable(entry.identifier, kCommentKey, entry.comment);
    return why;
}

std::string WhyTextNotWritable(const TableFile& valueFile, const AppendedEntry& entry)
{
    if (TakesBytes(valueFile) && profile::IsWritableKeyName(entry.identifier) && profile::IsWritableValue(entry.text))
        return {};
    return valueFile.WhyNotWritable(kDataSection, entry.identifier, entry.text);
}

bool WriteDefaultWith(const TableFile& defaultFile, const AppendedEntries& entries,
                      const std::function<bool(std::string_view)>& write)
{
    profile::AppendedLines lines;
    lines.keysSection = kDataSection;
    lines.keys = [&entries](const auto& key) {
        EntryName name;
        entries([&](const AppendedEntry& entry) { key(name.Of(entry.number), entry.identifier); });
    };
    lines.sections = [&entries](const auto& section) {
        entries([&](const AppendedEntry& entry) { section(entry.identifier, kCommentKey, entry.comment); });
    };
    return defaultFile.WriteWith(lines, write);
}

bool WriteValueWith(const TableFile& valueFile, const AppendedEntries& entries,
                    const std::function<bool(std::string_view)>& write)
{
    profile::AppendedLines lines;
    lines.keysSection = kDataSection;
    lines.keys = [&entries](const auto& key) {
        entries([&](const AppendedEntry& entry) { key(entry.identifier, entry.text); });
    };
    return valueFile.WriteWith(lines, write);
}

}  // namespace store
