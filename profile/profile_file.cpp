// The engine's file side: every read and write of a profile file by path goes through here,
// with the letter case of missing path components resolved first.
#include "platform/fs/atomic_write.h"
#include "platform/fs/file_read.h"
#include "platform/fs/path_case.h"
#include "profile/profile.h"

namespace profile {

LoadedFile LoadFile(const std::string& path)
{
    LoadedFile loaded;
    loaded.path = platform::fs::ResolvePathCase(path);
    platform::fs::FileContent content = platform::fs::ReadWholeFile(loaded.path);
    loaded.stamp = content.stamp;
    loaded.error = std::move(content.error);
    if (loaded.error.empty())
        loaded.document = Document::FromBytes(std::move(content.bytes));
    return loaded;
}

std::string ReplaceFile(const std::string& path, std::string_view bytes, const FileStamp* expected, FileStamp* written)
{
    return platform::fs::ReplaceAtomically(platform::fs::ResolvePathCase(path), bytes, expected, written);
}

std::string RemoveCreatedFile(const std::string& path, const FileStamp& expected)
{
    return platform::fs::RemoveIfUnchanged(platform::fs::ResolvePathCase(path), expected);
}

FileStamp StampOf(const std::string& path)
{
    return platform::fs::StampOf(platform::fs::ResolvePathCase(path));
}

std::optional<std::string> ReadString(std::string_view section, std::string_view key, const std::string& path)
{
    const LoadedFile loaded = LoadFile(path);
    if (!loaded.error.empty())
        return std::nullopt;
    return loaded.document.Get(section, key);
}

std::string WriteString(std::string_view section, std::string_view key, std::string_view value, const std::string& path)
{
    LoadedFile loaded = LoadFile(path);
    if (!loaded.error.empty())
        return loaded.error;
    if (std::string why = loaded.document.Set(section, key, value); !why.empty())
        return "cannot write \"" + path + "\": " + why;
    return platform::fs::ReplaceAtomically(loaded.path, loaded.document.ToBytes(), &loaded.stamp);
}

}  // namespace profile
