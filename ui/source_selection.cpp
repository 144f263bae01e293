#include "ui/source_selection.h"

#include <memory>

#include "profile/nocase_index.h"

namespace {

std::vector<std::string_view> Items(const CListBox& list)
{
    std::vector<std::string_view> items(static_cast<size_t>(std::max(list.GetCount(), 0)));
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = list.GetTextView(static_cast<int>(i));
    return items;
}

// An index of `names`, each name to its first place; with `added`, added[i] is false where
// names[i] came before.
profile::NoCaseIndex IndexOf(const std::vector<std::string_view>& names, std::unique_ptr<bool[]>* added = nullptr)
{
    std::vector<profile::NamedValue> batch(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        batch[i] = {names[i], i};
    profile::NoCaseIndex index;
    index.Reserve(names.size());
    if (added)
        *added = std::make_unique<bool[]>(names.size());
    index.InsertAll(batch.data(), batch.size(), added ? added->get() : nullptr);
    return index;
}

}  // namespace

std::vector<bool> ListedInTarget(const CListBox& source, const CListBox& target)
{
    const std::vector<std::string_view> sources = Items(source);
    const std::vector<std::string_view> targets = Items(target);
    // Two lists of related projects mostly agree place by place (a target made from the source):
    // those need no index, and only the rest is looked for.
    std::vector<bool> listed(sources.size(), false);
    std::vector<size_t> restAt;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (i < targets.size() && EqualsNoCase(sources[i], targets[i]))
            listed[i] = true;
        else
            restAt.push_back(i);
    }
    if (restAt.empty() || targets.empty())
        return listed;
    std::vector<std::string_view> rest(restAt.size());
    for (size_t j = 0; j < restAt.size(); ++j)
        rest[j] = sources[restAt[j]];
    // The shorter side is indexed and the longer one looked up in it.
    if (rest.size() < targets.size()) {
        std::unique_ptr<bool[]> added;
        const profile::NoCaseIndex index = IndexOf(rest, &added);
        std::vector<bool> seen(rest.size(), false);
        for (const std::string_view name : targets)
            if (const size_t* first = index.Find(name))
                seen[*first] = true;
        // A name the source lists twice is found through its first place.
        for (size_t j = 0; j < rest.size(); ++j)
            listed[restAt[j]] = seen[added[j] ? j : *index.Find(rest[j])];
    } else {
        const profile::NoCaseIndex index = IndexOf(targets);
        for (size_t j = 0; j < rest.size(); ++j)
            listed[restAt[j]] = index.Find(rest[j]) != nullptr;
    }
    return listed;
}

std::vector<bool> DifferentInTarget(const CListBox& source, const std::vector<bool>& listed,
                                    const std::vector<LanguageTables>& languages, bool allLanguages)
{
    std::vector<bool> different(listed.size(), false);
    CString identifier;
    for (size_t i = 0; i < listed.size(); ++i) {
        if (!listed[i])
            continue;
        identifier.SetString(source.GetTextView(static_cast<int>(i)));
        for (const LanguageTables& language : languages) {
            const CString sourceText = language.source ? ReadValue(*language.source, identifier) : CString();
            if (allLanguages && sourceText.IsEmpty())
                continue;
            const CString targetText = language.target ? ReadValue(*language.target, identifier) : CString();
            if (sourceText != targetText) {
                different[i] = true;
                break;
            }
        }
    }
    return different;
}
