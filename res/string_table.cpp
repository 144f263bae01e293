#include "res/string_table.h"

#include <array>

#include "res/resource.h"

namespace {

constexpr std::array kStrings{
    platform::StringResource{IDS_APP_CAPTION, "Vellomar"},
    platform::StringResource{IDS_SELECT_ITEM, "You have to select at least one item before copying"},
    platform::StringResource{IDS_SELECT_PROJECT_DIR, "You must select the directory where the .ipr file is located."},
    platform::StringResource{IDS_LANGUAGES_DIFFER, "The Source and Target languages are different!  Proceed?"},
    // %s: the file, then the reason the system gave.
    platform::StringResource{IDS_WRITE_FAILED, "Nothing was copied: the file \"%s\" could not be written (%s).\n\n"
                                               "Both target files are as they were before."},
    platform::StringResource{IDS_READ_FAILED, "Nothing was copied: the file \"%s\" could not be read (%s).\n\n"
                                              "Both target files are as they were before."},
    platform::StringResource{IDS_WRITE_NOT_UNDONE,
                             "The copy failed: the file \"%s\" could not be written (%s).\n\n"
                             "The other target file had already been written and could not be put back "
                             "as it was. Please check both target files."},
    // The copy across every language ("Copy all &languages").
    platform::StringResource{IDS_NO_SHARED_LANGUAGE,
                             "The source and target projects have no language in common: nothing was copied."},
    // After a copy across languages when a language is in one project only. %s: the languages
    // copied, then one or both of the two lines below, each with its languages.
    platform::StringResource{IDS_ONE_SIDED_LANGUAGES,
                             "The entries were copied in every language both projects have: %s.\n\n%s"},
    // After a copy across languages that wrote nothing: every selected identifier was listed in
    // the target and was skipped, kept or the same.
    platform::StringResource{IDS_NOTHING_COPIED,
                             "Nothing was copied: the target already has every selected identifier."},
    // The progress of a long ">>". %s: the project's "String Tables" folder.
    platform::StringResource{IDS_PROGRESS_WAITING, "Waiting for the project \"%s\", which another copy is changing..."},
    platform::StringResource{IDS_PROGRESS_READING, "Reading the projects..."},
    platform::StringResource{IDS_PROGRESS_DECIDING, "Deciding what to copy..."},
    platform::StringResource{IDS_PROGRESS_WRITING, "Writing the target files..."},
    // %s: the entries decided so far, then all of them.
    platform::StringResource{IDS_PROGRESS_COUNT, "%s of %s entries"},
    platform::StringResource{IDS_COPY_CANCELLED,
                             "Nothing was copied: the copy was cancelled before it wrote anything."},
    platform::StringResource{IDS_ONLY_IN_SOURCE, "Only in the source project, not created in the target: %s."},
    platform::StringResource{IDS_ONLY_IN_TARGET,
                             "Only in the target project, left alone (new entries have no text there): %s."},
    // %s: the file, then its size: a file too large for the memory to be had.
    platform::StringResource{IDS_READ_NO_MEMORY,
                             "Nothing was copied: there is not enough memory to read the file \"%s\" (%s).\n\n"
                             "Both target files are as they were before."},
    platform::StringResource{IDS_LANGUAGES_READ_NO_MEMORY,
                             "Nothing was copied: there is not enough memory to read the file \"%s\" (%s).\n\n"
                             "Every target file is as it was before."},
    platform::StringResource{IDS_LIST_NO_MEMORY,
                             "There is not enough memory to read the file \"%s\" (%s), so its list is not shown."},
    platform::StringResource{IDS_LANGUAGES_WRITE_FAILED,
                             "Nothing was copied: the file \"%s\" could not be written (%s).\n\n"
                             "Every target file is as it was before."},
    platform::StringResource{IDS_LANGUAGES_READ_FAILED,
                             "Nothing was copied: the file \"%s\" could not be read (%s).\n\n"
                             "Every target file is as it was before."},
    platform::StringResource{IDS_LANGUAGES_WRITE_NOT_UNDONE,
                             "The copy failed: the file \"%s\" could not be written (%s).\n\n"
                             "Target files already written could not all be put back as they were. "
                             "Please check the target's string tables."},
    platform::StringResource{IDS_TARGET_CHANGED,
                             "Nothing was copied: the target project changed on disk since its list was loaded. "
                             "The list has been reloaded; please check it and copy again."},
    // %s: the project's "String Tables" folder ; the message has no place for a reason.
    platform::StringResource{
        IDS_PROJECT_BUSY, "The project \"%s\" is being changed by another copy; nothing was done. Please try again."},
    // %s: the project's "String Tables" folder, then the reason the system gave.
    platform::StringResource{IDS_RECOVERY_FAILED,
                             "An interrupted copy into the project \"%s\" could not be completed (%s).\n\n"
                             "Its list is not shown. Please make sure the project can be written, then load it "
                             "again."},
    // %s: each link and where it leads, one a line.
    platform::StringResource{IDS_OUTSIDE_LINKS,
                             "The copy would write through symbolic links that lead out of the target project "
                             "folder or to nothing:\n\n%s\n\nA project from someone else can use such links to "
                             "make a copy change other files. Write through them?"},
    // %s: what the store found, a sentence without its full stop.
    platform::StringResource{IDS_PROJECT_NOTICE, "%s."},
    // The Undo button. %s: the number of entries ("3 entries"), the time ("14:03"), the source
    // (a quoted folder, or "the file" and a quoted file).
    platform::StringResource{IDS_UNDO_ASK, "Undo the copy of %s made at %s from %s?"},
    // %s: as IDS_UNDO_ASK, then the files ("Default.shl and 0009-English/value.shl put back").
    platform::StringResource{IDS_UNDO_DONE, "The copy of %s made at %s from %s was undone: %s."},
    // %s: the file, then why it stands in the way.
    platform::StringResource{IDS_UNDO_CHANGED,
                             "Nothing was undone: \"%s\" is no longer as the copy left it: %s.\n\n"
                             "Every target file is as it was before."},
    // %s: why.
    platform::StringResource{IDS_UNDO_NOTHING, "Nothing was undone: %s."},
    // %s: the project's "String Tables" folder, then the reason.
    platform::StringResource{IDS_UNDO_READ_FAILED, "Nothing was undone: the project \"%s\" could not be read (%s)."},
    // %s: the file, then the reason the system gave.
    platform::StringResource{IDS_UNDO_WRITE_FAILED,
                             "Nothing was undone: the file \"%s\" could not be written (%s).\n\n"
                             "Every target file is as it was before."},
    // %s: the project's "String Tables" folder, then the reason.
    platform::StringResource{IDS_UNDO_NOT_COMPLETED,
                             "The undo stopped midway in the project \"%s\" (%s).\n\nThe files not yet put back "
                             "are put back the next time the project is opened. Please check the target's string "
                             "tables."},
};

}  // namespace

namespace res {

std::span<const platform::StringResource> StringTable()
{
    return kStrings;
}

void RegisterStrings()
{
    platform::SetStringTable(kStrings);
}

}  // namespace res
