// The engine's file side: every read and write of a profile file by path goes through here,
// with the letter case of missing path components resolved first.
#include <cstdint>

#include "platform/fs/atomic_write.h"
#include "platform/fs/file_read.h"
#include "platform/fs/path_case.h"
#include "profile/profile.h"
#include "profile/section_end.h"

namespace profile {

namespace {

// The bytes of a file read, its size on disk, as a document; false (*error says so) when the
// text does not fit in memory.
bool Parse(std::string bytes, std::uint64_t size, Document& document, std::string* error)
{
    if (Document::FromFileBytes(std::move(bytes), document))
        return true;
    if (error)
        *error = platform::fs::OutOfMemoryReason(size);
    return false;
}

}  // namespace

// The reset clears what an earlier load left in `loaded`, outOfMemory included, so `path` must not
// be loaded.path itself. The resolved path is set before the read, so it is there on failure too,
// while the stamp is set last and keeps its default unless the whole load succeeds.
bool LoadFile(const std::string& path, LoadedFile& loaded, std::string* error)
{
    loaded = {};
    loaded.path = platform::fs::ResolvePathCase(path);
    platform::fs::FileContent content;
    if (!platform::fs::ReadWholeFile(loaded.path, content, error)) {
        loaded.outOfMemory = content.outOfMemory;
        return false;
    }
    // Parse leaves the document as it was when it fails, so it is still the empty one from the
    // reset. Memory is the one reason it fails for, hence the flag without a further test.
    if (!Parse(std::move(content.bytes), content.stamp.size, loaded.document, error)) {
        loaded.outOfMemory = true;
        return false;
    }
    loaded.stamp = content.stamp;
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, const FileStamp* expected, FileStamp* written,
                 std::string* error)
{
    return platform::fs::ReplaceAtomically(platform::fs::ResolvePathCase(path), bytes, expected, written, error);
}

bool RemoveCreatedFile(const std::string& path, const FileStamp& expected, std::string* error)
{
    return platform::fs::RemoveIfUnchanged(platform::fs::ResolvePathCase(path), expected, error);
}

FileStamp StampOf(const std::string& path)
{
    return platform::fs::StampOf(platform::fs::ResolvePathCase(path));
}

// Clearing first is what leaves `values` empty on failure. Each view is copied into a string
// because it is valid only during its call.
bool ListedValuesInFile(const std::string& path, std::string_view section, std::string_view prefix,
                        std::vector<std::string>& values, std::string* error)
{
    values.clear();
    return ForEachListedValueInFile(
        path, section, prefix, [&](std::string_view value) { values.emplace_back(value); }, error);
}

// One finder serves every call of `enough`, since it remembers where its scan stopped as the bytes
// grow. `end` stays npos for a UTF-16 file, and when no later header closes the section; nothing
// is cut then.
bool LoadFirstSection(const std::string& path, std::string_view section, LoadedFile& loaded, std::string* error)
{
    loaded = {};
    loaded.path = platform::fs::ResolvePathCase(path);
    SectionEndFinder finder(section);
    size_t end = SectionEndFinder::npos;
    const auto enough = [&](std::string_view bytes) {
        // UTF-16 text is converted whole; a mark of UTF-8 belongs to no line.
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
            return false;
        const size_t mark = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        end = finder.Find(bytes.substr(mark));
        // The finder counts from after the mark, the cut from the first byte. For a marked file
        // holding "[a]", "k=1" and "[b]" on lines ending in one newline, section "a" ends at 8, so
        // 8 + 3 = 11 bytes are kept.
        if (end != SectionEndFinder::npos)
            end += mark;
        return end != SectionEndFinder::npos;
    };
    platform::fs::FileContent content;
    if (!platform::fs::ReadFileUntil(loaded.path, enough, content, error)) {
        loaded.outOfMemory = content.outOfMemory;
        return false;
    }
    // The finder reports the end only once the next header's line is complete, so the bytes read
    // run past it. The cut drops that header and what follows.
    if (end != SectionEndFinder::npos && end < content.bytes.size())
        content.bytes.resize(end);
    if (!Parse(std::move(content.bytes), content.stamp.size, loaded.document, error)) {
        loaded.outOfMemory = true;
        return false;
    }
    loaded.stamp = content.stamp;
    return true;
}

bool ForEachListedValueInFile(const std::string& path, std::string_view section, std::string_view prefix,
                              const std::function<void(std::string_view)>& fn, std::string* error, FileStamp* stamp,
                              bool* outOfMemory)
{
    LoadedFile loaded;
    const bool read = LoadFirstSection(path, section, loaded, error);
    // Set before the result is tested, so the caller gets it on success and failure alike; *stamp
    // is written on success only.
    if (outOfMemory)
        *outOfMemory = loaded.outOfMemory;
    if (!read)
        return false;
    if (stamp)
        *stamp = loaded.stamp;
    loaded.document.ForEachListedValue(section, prefix, fn);
    return true;
}

std::optional<std::string> ReadString(std::string_view section, std::string_view key, const std::string& path)
{
    LoadedFile loaded;
    if (!LoadFile(path, loaded))
        return std::nullopt;
    return loaded.document.Get(section, key);
}

bool WriteString(std::string_view section, std::string_view key, std::string_view value, const std::string& path,
                 std::string* error)
{
    LoadedFile loaded;
    if (!LoadFile(path, loaded, error) || !loaded.document.Set(section, key, value, error))
        return false;
    // Passing the stamp of the version just read makes the write fail if another program changed
    // the file in between, instead of losing that change. loaded.path is already resolved, so
    // ReplaceFile, which would resolve it again, is not needed.
    return platform::fs::ReplaceAtomically(loaded.path, loaded.document.ToBytes(), &loaded.stamp, nullptr, error);
}

}  // namespace profile
