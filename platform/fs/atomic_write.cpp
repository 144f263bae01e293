#include "platform/fs/atomic_write.h"

#include <cerrno>

namespace platform::fs {

namespace {

constexpr const char* kChangedMeanwhile = "the file was changed by another program since it was read";

bool Failed(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

}  // namespace

bool ReplaceAtomically(const std::string& path, std::string_view bytes, const FileStamp* expected, FileStamp* written,
                       std::string* error)
{
    const std::string target = FollowLinks(path);
    if (target.empty())
        return Failed(error, "following its symbolic links: " + ErrorText(ELOOP));
    // True when the file is still the version expected; false (*error says why) otherwise.
    auto unchanged = [&]() {
        FileStamp now;
        if (!expected)
            return true;
        if (!LookAt(target, now, error))
            return false;
        return now == *expected || Failed(error, kChangedMeanwhile);
    };
    if (!unchanged())
        return false;

    WrittenTemp temp;
    if (!WriteTempBeside(target, bytes, temp, error))
        return false;
    if (!unchanged()) {
        RemoveFile(temp.path, nullptr);
        return false;
    }
    if (!RenameFile(temp.path, target, error)) {
        RemoveFile(temp.path, nullptr);
        return false;
    }
    // A folder that cannot be flushed leaves the new content in place and visible; only its
    // survival of a power cut is then up to the system, so this is no failure of the write.
    FlushFolder(FolderOf(target), nullptr);
    if (written)
        *written = temp.stamp;
    return true;
}

bool RemoveIfUnchanged(const std::string& path, const FileStamp& expected, std::string* error)
{
    const std::string target = FollowLinks(path);
    if (target.empty())
        return Failed(error, "following its symbolic links: " + ErrorText(ELOOP));
    if (!(StampOf(target) == expected))
        return Failed(error, "the file was changed by another program");
    if (!RemoveFile(target, error))
        return false;
    FlushFolder(FolderOf(target), nullptr);
    return true;
}

}  // namespace platform::fs
