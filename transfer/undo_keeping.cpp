#include "transfer/undo_keeping.h"

#include <filesystem>
#include <string_view>

#include "store/project_place.h"
#include "store/project_transaction.h"

namespace transfer {

namespace {

bool Wrote(LanguageAction action)
{
    return action == LanguageAction::Added || action == LanguageAction::Overwritten;
}

// The project folder of `defaultFile` as an absolute path, for a record read from anywhere later.
std::string ProjectFolderOfFile(const CString& defaultFile)
{
    std::string folder = store::ProjectFolderOf(store::TablesFolderOf(defaultFile));
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder.empty() ? "." : folder, error);
    folder = error ? folder : absolute.lexically_normal().string();
    if (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return folder;
}

}  // namespace

store::UndoKeeping UndoKeepingFor(const TransferRequest& request, const TransferResult& result,
                                  std::vector<std::string> tables)
{
    store::UndoKeeping keeping;
    keeping.program = request.keepForUndo->program;
    keeping.source = request.keepForUndo->source;
    if (keeping.source.path.empty())
        keeping.source = {store::UndoSource::Kind::Project, ProjectFolderOfFile(request.sourceDefaultFile), {}};
    const size_t languages = result.languageCount;
    std::vector<bool> written(languages, false);
    for (size_t i = 0; i < result.entries.size(); ++i)
        for (size_t l = 0; l < languages; ++l)
            written[l] = written[l] || Wrote(result.LanguageOf(i, l));
    for (size_t l = 0; l < languages; ++l)
        if (written[l])
            keeping.languages.push_back(request.languages[l].language.target.str());
    keeping.entries = [&request, &result, tables = std::move(tables)](const auto& put) {
        // Only texts carried (an import): the entry was listed already, and "Default.shl" is not
        // written. An entry added then is a text filled in, its entry number -1.
        const bool textsOnly = request.carried == Carried::TextsOfListed;
        std::vector<std::string_view> files;
        for (size_t i = 0; i < result.entries.size(); ++i) {
            const EntryOutcome& outcome = result.entries[i];
            const bool added = outcome.action == EntryAction::Added && !textsOnly;
            if (outcome.action != EntryAction::Added && outcome.action != EntryAction::Overwritten)
                continue;
            // The entry and its comment are in "Default.shl"; its texts where they were written.
            files.clear();
            if (!textsOnly)
                files.push_back(tables.front());
            for (size_t l = 0; l < result.languageCount; ++l)
                if (Wrote(result.LanguageOf(i, l)))
                    files.push_back(tables[l + 1]);
            const store::UndoEntryView entry{request.selectedIdentifiers[i].view(),
                                             added ? store::UndoChange::Appended : store::UndoChange::Overwritten,
                                             added ? outcome.entryNumber : -1, files};
            if (!put(entry))
                return false;
        }
        return true;
    };
    return keeping;
}

}  // namespace transfer
