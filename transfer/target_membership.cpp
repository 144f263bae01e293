#include "transfer/target_membership.h"

#include <algorithm>

#include "transfer/selection_match.h"

using namespace store;

namespace transfer {

std::vector<bool> WhichInTarget(const std::vector<CString>& selected, const std::vector<CString>& targetList,
                                const TableFile& targetDefault, std::vector<bool>* repeated, size_t* listedCount)
{
    // Each pass over the file below counts the list on the way; without a pass, its own reader.
    const auto count = [&](size_t n) {
        if (listedCount)
            *listedCount = n;
    };
    std::vector<bool> listed = WhichListed(selected, targetList, repeated);
    if (std::find(listed.begin(), listed.end(), true) == listed.end()) {
        // None listed (a target read for the first time, or every identifier new). A target too
        // short to list as many entries (at 16 bytes a line) has its entries indexed and each
        // selected name looked up there; otherwise the selection itself is looked for, without a
        // copy of it.
        if (targetDefault.textAsRead().size() / 16 < selected.size()) {
            std::vector<std::string_view> entries;
            count(ForEachNumberedEntryInFileOrder(
                targetDefault, [&entries](std::string_view identifier) { entries.push_back(identifier); }));
            profile::NoCaseIndex index;
            index.Reserve(entries.size());
            for (size_t i = 0; i < entries.size(); ++i)
                index.Insert(entries[i], i);
            std::vector<bool> held(selected.size(), false);
            if (!entries.empty())
                for (size_t i = 0; i < selected.size(); ++i)
                    held[i] = index.Find(selected[i].view()) != nullptr;
            if (repeated)
                *repeated = RepeatedIdentifiers(selected);
            return held;
        }
        SelectionMatcher matcher(selected);
        count(ForEachNumberedEntryInFileOrder(targetDefault,
                                              [&matcher](std::string_view identifier) { matcher.See(identifier); }));
        if (repeated)
            *repeated = matcher.Repeated();
        return matcher.Seen();
    }
    // Only those the list lacks are looked for past the gap; usually the new ones of a run.
    std::vector<CString> rest;
    std::vector<size_t> restAt;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!listed[i]) {
            rest.push_back(selected[i]);
            restAt.push_back(i);
        }
    }
    if (rest.empty()) {
        if (listedCount) {
            *listedCount = 0;
            ForEachListedEntry(targetDefault, [listedCount](std::string_view) { ++*listedCount; });
        }
        return listed;
    }
    SelectionMatcher matcher(rest);
    count(ForEachNumberedEntryInFileOrder(targetDefault,
                                          [&matcher](std::string_view identifier) { matcher.See(identifier); }));
    const std::vector<bool> pastGap = matcher.Seen();
    for (size_t j = 0; j < rest.size(); ++j)
        listed[restAt[j]] = pastGap[j];
    return listed;
}

}  // namespace transfer
