// The words copy's reports use for what happens to an identifier and for the mode, shared by the
// one-language report and the report across languages so that both read alike.
#pragma once

#include <array>

#include "transfer/transfer.h"

namespace cli {

struct ActionWords {
    transfer::EntryAction action;
    const char* name;     // in JSON and in a plan's listing
    const char* done;     // in the listing of a run
    const char* planned;  // in a plan's counts
};

// In the order the counts are printed.
inline constexpr std::array kActions{
    ActionWords{transfer::EntryAction::Added, "add", "added", "to append"},
    ActionWords{transfer::EntryAction::Overwritten, "overwrite", "overwritten", "to overwrite"},
    ActionWords{transfer::EntryAction::Skipped, "skip", "skipped", "to skip"},
    ActionWords{transfer::EntryAction::Kept, "keep", "kept", "to keep"},
    ActionWords{transfer::EntryAction::Ask, "ask", "asked", "to ask"},
    ActionWords{transfer::EntryAction::Unchanged, "unchanged", "unchanged", "unchanged"},
};

constexpr const ActionWords& WordsFor(transfer::EntryAction action)
{
    for (const auto& words : kActions)
        if (words.action == action)
            return words;
    return kActions.front();
}

// The mode as --mode names it.
constexpr const char* ModeName(transfer::OverwriteMode mode)
{
    switch (mode) {
    case transfer::OverwriteMode::Skip:
        return "skip";
    case transfer::OverwriteMode::Overwrite:
        return "overwrite";
    case transfer::OverwriteMode::Prompt:
        return "ask";
    }
    return "";
}

}  // namespace cli
