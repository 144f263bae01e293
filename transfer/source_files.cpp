/*
 * Finds out, before a run starts, whether its source files exist. CheckSourceFiles goes through
 * them with the default file first and stops at the first missing one, for which MissingFileReason
 * words the reason. Both pass the name through ResolvePathCase, so they look at the same path.
 */
#include "transfer/source_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/fs/path_case.h"

namespace transfer {

std::string MissingFileReason(const CString& file)
{
    const std::filesystem::path path = platform::fs::ResolvePathCase(file.str());
    std::error_code error;
    // symlink_status looks at the link itself; status would follow it and find nothing there.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        return "it is a link to \"" + target.string() + "\", which does not exist";
    }
    return "it does not exist";
}

TransferResult CheckSourceFiles(const TransferRequest& request)
{
    TransferResult result;
    result.nextEntry = request.nextEntry;
    std::vector<const CString*> files{&request.sourceDefaultFile};
    for (const LanguageFiles& language : request.languages)
        files.push_back(&language.sourceValueFile);
    for (const CString* file : files) {
        // A check that itself fails sets error, and the file is then not reported as missing.
        std::error_code error;
        // exists() follows links, so a link to nothing is missing too.
        if (!std::filesystem::exists(platform::fs::ResolvePathCase(file->str()), error) && !error) {
            result.failed = true;
            result.failure = TransferFailure::Read;
            result.failedFile = *file;
            result.reason = MissingFileReason(*file);
            break;
        }
    }
    return result;
}

}  // namespace transfer
