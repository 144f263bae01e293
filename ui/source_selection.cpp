#include "ui/source_selection.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "profile/nocase_index.h"
#include "transfer/selection_match.h"
#include "transfer/source_reads.h"

namespace ui {

using transfer::RepeatedIdentifiers;
using transfer::SourceReads;

namespace {

constexpr size_t kChunk = 4096;

// An index of `count` names, name i being nameAt(i), each to its first place; with `firsts`,
// (*firsts)[i] is false where name i came before; with `hashes`, the names' NoCaseHash. Built a
// chunk at a time, so that no copy of the whole list is made.
template <class NameAt>
profile::NoCaseIndex IndexOf(size_t count, NameAt nameAt, const std::uint64_t* hashes,
                             std::vector<bool>* firsts = nullptr)
{
    profile::NoCaseIndex index;
    index.Reserve(count);
    if (firsts)
        firsts->assign(count, true);
    std::vector<profile::NamedValue> batch(std::min(kChunk, count));
    bool added[kChunk];
    for (size_t base = 0; base < count; base += kChunk) {
        const size_t n = std::min(kChunk, count - base);
        for (size_t i = 0; i < n; ++i)
            batch[i] = {nameAt(base + i), base + i};
        index.InsertAll(batch.data(), n, added, hashes ? hashes + base : nullptr);
        if (firsts)
            for (size_t i = 0; i < n; ++i)
                (*firsts)[base + i] = added[i];
    }
    return index;
}

// visit(i, what `index` holds for name i, or nullptr) for each of `count` names, a chunk at a
// time; `hashes` as for IndexOf.
template <class NameAt, class Visit>
void LookUp(const profile::NoCaseIndex& index, size_t count, NameAt nameAt, const std::uint64_t* hashes, Visit visit)
{
    std::string_view names[kChunk];
    const size_t* found[kChunk];
    for (size_t base = 0; base < count; base += kChunk) {
        const size_t n = std::min(kChunk, count - base);
        for (size_t i = 0; i < n; ++i)
            names[i] = nameAt(base + i);
        index.FindAll(names, n, found, hashes ? hashes + base : nullptr);
        for (size_t i = 0; i < n; ++i)
            visit(base + i, found[i]);
    }
}

}  // namespace

std::vector<bool> ListedInTarget(const CListBox& source, const CListBox& target)
{
    const std::vector<std::string_view> sources = source.GetTextViews();
    const std::vector<std::string_view> targets = target.GetTextViews();
    // Two lists of related projects mostly agree place by place (a target made from the source):
    // those need no index, and only the rest is looked for.
    std::vector<bool> listed(sources.size(), false);
    std::vector<std::uint32_t> restAt;
    restAt.reserve(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        if (i < targets.size() && EqualsNoCase(sources[i], targets[i]))
            listed[i] = true;
        else
            restAt.push_back(static_cast<std::uint32_t>(i));
    }
    if (restAt.empty() || targets.empty())
        return listed;

    // A bit for each target name's hash: a name of the rest whose bit is clear is none of them,
    // found so without a probe into an index of the whole target; the others are candidates.
    // When a sample of the rest finds most of it there anyway, all of it is.
    std::vector<std::uint64_t> targetHashes(targets.size());
    profile::NameFilter filter(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        targetHashes[i] = profile::NoCaseHash(targets[i]);
        filter.Add(targetHashes[i]);
    }
    const size_t sample = std::min<size_t>(restAt.size(), 1024);
    size_t sampledIn = 0;
    for (size_t j = 0; j < sample; ++j)
        sampledIn += filter.MayHold(profile::NoCaseHash(sources[restAt[j]])) ? 1 : 0;
    std::vector<std::uint32_t> candidateAt;
    std::vector<std::uint64_t> candidateHashes;  // empty when every one of the rest is a candidate
    if (2 * sampledIn > sample) {
        candidateAt = std::move(restAt);
    } else {
        for (const std::uint32_t i : restAt) {
            const std::uint64_t hash = profile::NoCaseHash(sources[i]);
            if (filter.MayHold(hash)) {
                candidateAt.push_back(i);
                candidateHashes.push_back(hash);
            }
        }
    }
    if (candidateAt.empty())
        return listed;
    const auto candidate = [&](size_t j) { return sources[candidateAt[j]]; };
    const std::uint64_t* hashes = candidateHashes.empty() ? nullptr : candidateHashes.data();

    // The shorter side is indexed and the longer one looked up in it, each name hashed once.
    if (candidateAt.size() < targets.size() / 2) {
        std::vector<bool> firsts;
        const profile::NoCaseIndex index = IndexOf(candidateAt.size(), candidate, hashes, &firsts);
        std::vector<bool> seen(candidateAt.size(), false);
        LookUp(
            index, targets.size(), [&](size_t i) { return targets[i]; }, targetHashes.data(),
            [&](size_t, const size_t* first) {
                if (first)
                    seen[*first] = true;
            });
        // A name the source lists twice is found through its first place.
        for (size_t j = 0; j < candidateAt.size(); ++j)
            listed[candidateAt[j]] = seen[firsts[j] ? j : *index.Find(candidate(j))];
    } else {
        const profile::NoCaseIndex index = IndexOf(
            targets.size(), [&](size_t i) { return targets[i]; }, targetHashes.data());
        LookUp(index, candidateAt.size(), candidate, hashes,
               [&](size_t j, const size_t* found) { listed[candidateAt[j]] = found != nullptr; });
    }
    return listed;
}

std::vector<bool> DifferentInTarget(const CListBox& source, const std::vector<bool>& listed,
                                    const std::vector<LanguageTables>& languages, bool allLanguages)
{
    // The listed identifiers in the list's order, each side's texts read as ">>" reads a source:
    // one forward pass over the file, its lookups for what the pass cannot tell.
    const std::vector<std::string_view> items = source.GetTextViews();
    std::vector<CString> names;
    std::vector<size_t> at;
    for (size_t i = 0; i < listed.size() && i < items.size(); ++i) {
        if (listed[i]) {
            names.emplace_back(items[i]);
            at.push_back(i);
        }
    }
    const std::vector<bool> repeated = RepeatedIdentifiers(names);
    std::vector<bool> different(listed.size(), false);
    for (const LanguageTables& language : languages) {
        std::optional<SourceReads> sourceTexts;
        std::optional<SourceReads> targetTexts;
        if (language.source)
            sourceTexts.emplace(*language.source, SourceReads::Part::Text, names, repeated);
        if (language.target)
            targetTexts.emplace(*language.target, SourceReads::Part::Text, names, repeated);
        for (size_t k = 0; k < names.size(); ++k) {
            if (different[at[k]])
                continue;  // known already
            const std::string_view sourceText = sourceTexts ? sourceTexts->At(k).value : std::string_view();
            if (allLanguages && sourceText.empty())
                continue;
            const std::string_view targetText = targetTexts ? targetTexts->At(k).value : std::string_view();
            if (sourceText != targetText)
                different[at[k]] = true;
        }
    }
    return different;
}

}  // namespace ui
