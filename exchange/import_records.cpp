/*
 * Reads, updates and rewrites the text that ties each imported identifier to a hash of its
 * reference text. Read splits the file into lines that stay in m_bytes and are only viewed from
 * the records; Set keeps later identifiers in m_added, and Bytes turns the records back into the
 * same line format. The index maps an identifier to its position in m_records, so a record is
 * indexed under the current size just before it is appended, and is never removed or reordered.
 */
#include "exchange/import_records.h"

#include "platform/display_text.h"
#include "platform/fs/in_folder.h"
#include "store/project_names.h"

namespace exchange {

using namespace store;

namespace {

using platform::fs::NameKind;

constexpr std::size_t kLargestRecords = std::size_t{256} << 20;
// Starts with '#' so that Read skips it, and ends in a line feed so that the first record gets a
// line of its own.
constexpr std::string_view kFirstLine = "# vellomar-cli: the reference text each imported translation was made for\n";
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string Quoted(std::string_view text)
{
    return "\"" + platform::DisplayUtf8(text) + "\"";
}

std::optional<std::uint64_t> HashFrom(std::string_view hex)
{
    if (hex.size() != 16)
        return std::nullopt;
    // Sixteen digits of four bits fill the 64 exactly, so the shift loses nothing. Upper-case
    // digits are refused: kHexDigits, which Bytes also writes from, has lower case only.
    std::uint64_t value = 0;
    for (const char c : hex) {
        const std::size_t digit = kHexDigits.find(c);
        if (digit == std::string_view::npos)
            return std::nullopt;
        value = value << 4 | digit;
    }
    return value;
}

bool IsListed(const std::vector<CString>& languages, std::string_view name)
{
    for (const auto& language : languages)
        if (language.view() == name)
            return true;
    return false;
}

}  // namespace

std::uint64_t ReferenceHash(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise be
        // sign-extended and flip the upper 56 bits as well.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

ImportRecords ImportRecords::Read(const std::string& tablesFolder, std::string_view language,
                                  const std::vector<CString>& languages, std::vector<std::string>& notes)
{
    ImportRecords records;
    const std::string folderName(project_names::kImportsFolder);
    const std::string where = Quoted(tablesFolder + folderName);
    const platform::fs::UniqueFd tables = platform::fs::OpenFolder(tablesFolder);
    platform::fs::NameLook look;
    if (!tables || !platform::fs::LookIn(tables.get(), folderName, look) || look.kind == NameKind::Missing)
        return records;
    if (look.kind != NameKind::Folder) {
        notes.push_back(where + " is not a folder of ours (a link or a file): its import records are ignored");
        return records;
    }
    std::string why;
    const platform::fs::UniqueFd folder = platform::fs::OpenFolderBeneath(tables.get(), folderName, &why);
    std::vector<platform::fs::NameEntry> entries;
    if (!folder || !platform::fs::ListFolderFd(folder.get(), entries, &why)) {
        notes.push_back(where + " cannot be read (" + why + "): its import records are ignored");
        return records;
    }
    for (const auto& entry : entries) {
        const bool ours = (entry.kind == NameKind::File &&
                           (entry.name == project_names::kIgnoreFile || IsListed(languages, entry.name))) ||
                          project_names::IsOursBeside(entry.name);
        if (!ours)
            notes.push_back(Quoted(tablesFolder + folderName + "/" + entry.name) +
                            " is no import record of ours (no language folder has its name, or it is no plain "
                            "file): ignored");
    }
    // Checked before the name is used to open a file, so only a listed folder name is ever looked
    // up there. The notes above are made either way.
    if (!IsListed(languages, language))
        return records;
    const std::string name(language);
    platform::fs::FileStamp stamp;
    if (!platform::fs::ReadSmallFileIn(folder.get(), name, kLargestRecords, records.m_bytes, stamp, &why)) {
        notes.push_back(Quoted(tablesFolder + folderName + "/" + name) + " is ignored: " + why);
        records.m_bytes.clear();
        return records;
    }
    std::size_t notRecords = 0;
    const std::string_view text = records.m_bytes;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // A last line without a line feed still counts; start then passes the end of the text and
        // stops the loop.
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.starts_with('#'))
            continue;
        // Needs 16 digits, a space and at least one more character: "00000000000000ff Title" gives
        // 255 and "Title".
        const auto hash = line.size() > 17 && line[16] == ' ' ? HashFrom(line.substr(0, 16)) : std::nullopt;
        const std::string_view identifier = hash ? line.substr(17) : std::string_view();
        if (!hash || identifier.find_first_of("\r") != std::string_view::npos) {
            ++notRecords;
            continue;
        }
        // The first record of an identifier counts, as the first key of a name does in a table.
        if (records.m_index.Insert(identifier, records.m_records.size()))
            records.m_records.push_back({identifier, *hash});
    }
    if (notRecords > 0)
        notes.push_back(Quoted(tablesFolder + folderName + "/" + name) + ": " + std::to_string(notRecords) +
                        (notRecords == 1 ? " line is" : " lines are") + " no record and ignored");
    return records;
}

std::optional<std::uint64_t> ImportRecords::HashOf(std::string_view identifier) const
{
    const std::size_t* at = m_index.Find(identifier);
    if (!at)
        return std::nullopt;
    return m_records[*at].hash;
}

void ImportRecords::Set(std::string_view identifier, std::uint64_t hash)
{
    if (const std::size_t* at = m_index.Find(identifier)) {
        m_records[*at].hash = hash;
        return;
    }
    // A deque leaves its strings in place as it grows at the end, so the views already held in the
    // records stay valid; a vector could move short strings and break them.
    const std::string_view kept = m_added.emplace_back(identifier);
    m_index.Insert(kept, m_records.size());
    m_records.push_back({kept, hash});
}

std::string ImportRecords::Bytes() const
{
    std::string bytes(kFirstLine);
    for (const auto& record : m_records) {
        // From the highest four bits down, leading zeros included, since Read expects exactly 16
        // digits: 0x1f becomes fourteen zeros and "1f".
        for (int shift = 60; shift >= 0; shift -= 4)
            bytes += kHexDigits[(record.hash >> shift) & 0xF];
        bytes += ' ';
        bytes += record.identifier;
        bytes += '\n';
    }
    return bytes;
}

}  // namespace exchange
