// The engine's file side: every read and write of a profile file by path goes through here,
// with the letter case of missing path components resolved first.
#include "platform/fs/atomic_write.h"
#include "platform/fs/file_read.h"
#include "platform/fs/path_case.h"
#include "profile/profile.h"

namespace profile {

bool LoadFile(const std::string& path, LoadedFile& loaded, std::string* error)
{
    loaded = {};
    loaded.path = platform::fs::ResolvePathCase(path);
    platform::fs::FileContent content;
    if (!platform::fs::ReadWholeFile(loaded.path, content, error))
        return false;
    loaded.stamp = content.stamp;
    loaded.document = Document::FromBytes(std::move(content.bytes));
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
    return platform::fs::ReplaceAtomically(loaded.path, loaded.document.ToBytes(), &loaded.stamp, nullptr, error);
}

}  // namespace profile
