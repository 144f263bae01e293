/*
 * Works out where one language's import record goes, checking each step before the next relies on
 * it. The opened place gives a descriptor of the tables folder, that one gives the imports folder,
 * and the two files are looked up through the latter. The spot is filled only after the last
 * check, so a failed call leaves it as it was.
 */
#include "store/import_records_folder.h"

#include "platform/fs/in_folder.h"
#include "store/project_names.h"
#include "store/project_place.h"

namespace store {

namespace {

using platform::fs::NameKind;

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

bool PrepareImportRecords(const std::string& tablesFolder, std::string_view language, ImportRecordsSpot& spot,
                          std::string* error)
{
    if (!project_names::IsLanguageFolderName(language))
        return Fail(error, "\"" + std::string(language) + "\" is no language folder's name");
    ProjectPlace place;
    std::string why;
    if (!place.Open(tablesFolder, false, &why))
        return Fail(error, why);
    // Opened with false, a "String Tables" that links out of the project is not followed, and is
    // turned away here.
    if (place.tables() != ProjectPlace::Tables::Folder)
        return Fail(error, "\"String Tables\" is no folder inside the project");
    const std::string folder(project_names::kImportsFolder);
    platform::fs::NameLook existing;
    if (!platform::fs::LookIn(place.tablesFd(), folder, existing, &why))
        return Fail(error, why);
    if (existing.kind != NameKind::Missing && existing.kind != NameKind::Folder)
        return Fail(error, "\"" + folder + "\" cannot be used: it is a link, or no folder");
    if (existing.kind == NameKind::Missing && !platform::fs::MakeFolderIn(place.tablesFd(), folder, 0777, &why))
        return Fail(error, "\"" + folder + "\" cannot be made (" + why + ")");
    const platform::fs::UniqueFd records = platform::fs::OpenFolderBeneath(place.tablesFd(), folder, &why);
    if (!records)
        return Fail(error, "\"" + folder + "\" cannot be opened (" + why + ")");
    platform::fs::NameLook record;
    platform::fs::NameLook ignore;
    const std::string recordName(language);
    const std::string ignoreName(project_names::kIgnoreFile);
    if (!platform::fs::LookIn(records.get(), recordName, record, &why) ||
        !platform::fs::LookIn(records.get(), ignoreName, ignore, &why))
        return Fail(error, why);
    // Missing is fine for both names, as on a first import; the pairs carry each name along for
    // the message.
    for (const auto& [name, look] : {std::pair{&recordName, &record}, std::pair{&ignoreName, &ignore}})
        if (look->kind != NameKind::Missing && look->kind != NameKind::File)
            return Fail(error, "\"" + folder + "/" + *name + "\" is not a file of ours (a link, or no plain file)");
    // Joined without a separator, so tablesFolder must end in "/".
    spot.recordPath = tablesFolder + folder + "/" + recordName;
    spot.recordStamp = record.stamp;
    spot.ignorePath = tablesFolder + folder + "/" + ignoreName;
    // An existing ignore file is kept whatever it holds; its content is not read.
    spot.ignoreMissing = ignore.kind == NameKind::Missing;
    return true;
}

}  // namespace store
