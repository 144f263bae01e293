/*
 * Feeds the pieces from ReadPiecesIn into one running SHA-256, and gives a digest only after the
 * read succeeds.
 */
#include "platform/fs/file_digest.h"

#include "platform/fs/in_folder.h"
#include "platform/sha256.h"

namespace platform::fs {

std::string Sha256In(int folder, const std::string& name, std::string* error)
{
    Sha256 hash;
    FileStamp stamp;
    if (!ReadPiecesIn(
            folder, name, [&hash](std::string_view piece) { return hash.Update(piece), true; }, stamp, error))
        return {};
    // Without this check, an absent file could pass for an empty one.
    if (!stamp.exists) {
        if (error)
            *error = "it does not exist";
        return {};
    }
    return hash.HexDigest();
}

}  // namespace platform::fs
