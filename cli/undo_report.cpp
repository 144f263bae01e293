/*
 * Describes a kept copy in two ways: as a phrase for messages and as a JSON object. Both get the
 * time of the copy from MadeAt, so the two agree, and the object adds the raw `when` value as
 * "time".
 */
#include "cli/undo_report.h"

#include "store/undo_words.h"

namespace cli {

using namespace store;

std::string TheCopy(const UndoRecord& record)
{
    return "the copy of " + EntriesWords(record.count()) + " made " + MadeAt(record.when) + " from " +
           SourceWords(record.source);
}

Json KeptCopyJson(const UndoRecord& record)
{
    Json languages = Json::array();
    for (const auto& language : record.languages)
        languages.push_back(JsonText(language));
    Json source = {{"kind", record.source.kind == UndoSource::Kind::Project ? "project" : "file"},
                   {"path", JsonText(record.source.path)}};
    // Only a file source has "paths"; a project source lacks the member. One file with two more in
    // `alsoImported` gives three paths.
    if (record.source.kind == UndoSource::Kind::File) {
        // Every file of the import, the first being "path".
        Json& paths = source["paths"] = Json::array({JsonText(record.source.path)});
        for (const auto& path : record.source.alsoImported)
            paths.push_back(JsonText(path));
    }
    return {{"number", record.number},     {"made", MadeAt(record.when)},
            {"time", record.when},         {"program", JsonText(record.program)},
            {"source", std::move(source)}, {"languages", std::move(languages)},
            {"appended", record.appended}, {"overwritten", record.overwritten}};
}

}  // namespace cli
