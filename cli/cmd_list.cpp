// list DIR: the identifiers of "Default.shl" in entry order.
#include <ostream>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "cli/report.h"
#include "store/project_transaction.h"
#include "store/string_tables.h"

using namespace store;

namespace cli {

ExitCode RunList(const Arguments& args, Console& console)
{
    const ProjectSide side =
        OpenProjectSide(args.operands.at(0), args.language, LockWaitOf(args), {}, SideRead::ChecksOnly);
    // The identifiers go out as they are read, one view at a time: a list of a million makes no
    // string for each.
    std::string error;
    bool outOfMemory = false;
    const auto listed = [&](const auto& each) {
        const ProjectLock lock = LockForReading(TablesFolderOf(side.defaultFile), LockWaitOf(args));
        if (!ForEachListedEntry(side.defaultFile, each, &error, nullptr, &outOfMemory))
            throw CliError(ExitCode::ReadFailed, outOfMemory
                                                     ? OutOfMemoryMessage(side.defaultFile)
                                                     : "cannot read " + Quoted(side.defaultFile) + ": " + error);
    };
    if (args.json) {
        Json document = Json::object();
        AddSideMembers(document, side);
        Json& identifiers = document["identifiers"] = Json::array();
        listed([&](std::string_view identifier) { identifiers.push_back(JsonText(identifier)); });
        document["count"] = identifiers.size();
        console.out << JsonDocument(document);
        return ExitCode::Ok;
    }
    // Lines gathered into pieces of some size, so that the stream is called per piece.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string piece;
    piece.reserve(2 * kPiece);
    const auto flush = [&] {
        console.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        piece.clear();
    };
    listed([&](std::string_view identifier) {
        AppendDisplay(piece, identifier);
        piece += '\n';
        if (piece.size() >= kPiece)
            flush();
    });
    flush();
    return ExitCode::Ok;
}

}  // namespace cli
