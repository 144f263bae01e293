// Fuzzes the profile engine: any bytes as a file, then a few edits. Checks that nothing
// crashes, that an untouched file gives back its bytes, that after the edits a fresh read of
// the written bytes gives each written value, every other key as before, and every key as the
// edited document itself reads it, and that only the edited lines' bytes changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "profile/profile.h"
#include "profile/text_encoding.h"

namespace {

constexpr size_t kMaxChecked = 256;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

using Name = std::pair<std::string, std::string>;

Name Key(const std::string& section, const std::string& key)
{
    return {Lower(section), Lower(key)};
}

// A name from the file (so that edits hit existing keys) or a short made-up one.
std::string PickName(FuzzedDataProvider& in, const std::vector<Name>& names, bool section)
{
    if (!names.empty() && in.ConsumeBool()) {
        const Name& n = names[in.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
        return section ? n.first : n.second;
    }
    return in.ConsumeRandomLengthString(16);
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// The part of `before` that `after` does not share at either end.
std::string_view Middle(std::string_view before, std::string_view after)
{
    size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p])
        ++p;
    size_t s = 0;
    while (s < before.size() - p && s < after.size() - p &&
           before[before.size() - 1 - s] == after[after.size() - 1 - s])
        ++s;
    return before.substr(p, before.size() - p - s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Input layout: the file's bytes, then the edits' recipe, then one control byte (edit
    // count in its low two bits, recipe length / 2 in the rest), so that a seed starts as a file.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto control = size == 0 ? 0u : static_cast<unsigned char>(input.back());
    const size_t edits = control & 3u;
    const std::string_view body = input.substr(0, size == 0 ? 0 : size - 1);
    const size_t recipeLength = std::min<size_t>(body.size(), (control >> 2) * 2u);
    const std::string recipe(body.substr(body.size() - recipeLength));
    const std::string file(body.substr(0, body.size() - recipeLength));

    profile::Document doc = profile::Document::FromBytes(file);
    Check(doc.ToBytes() == file, "an untouched document gives back its bytes");

    const std::vector<Name> names = doc.KeyNames();
    std::map<Name, std::optional<std::string>> before;
    for (size_t i = 0; i < names.size() && before.size() < kMaxChecked; ++i)
        before.emplace(Key(names[i].first, names[i].second), doc.Get(names[i].first, names[i].second));
    const auto listed = doc.ListedValues("Data", "Entry");

    FuzzedDataProvider edit(reinterpret_cast<const uint8_t*>(recipe.data()), recipe.size());
    std::map<Name, std::string> written;
    for (size_t i = 0; i < edits; ++i) {
        const std::string section = PickName(edit, names, true);
        const std::string key = PickName(edit, names, false);
        const std::string value = edit.ConsumeRandomLengthString(24);
        const bool wasModified = doc.Modified();
        if (doc.Set(section, key, value)) {
            written[Key(section, key)] = value;
            Check(doc.Get(section, key) == value, "a read after a write gives the value");
        } else {
            Check(doc.Modified() == wasModified, "a refused write changes nothing");
        }
    }

    const std::string out = doc.ToBytes();
    const profile::Document reread = profile::Document::FromBytes(out);
    for (const auto& [name, value] : written)
        Check(reread.Get(name.first, name.second) == value, "the written bytes read back the value");
    for (const auto& [name, value] : before)
        if (!written.count(name))
            Check(reread.Get(name.first, name.second) == value, "every other key reads as before");
    const std::vector<Name> after = reread.KeyNames();
    for (size_t i = 0; i < after.size() && i < kMaxChecked; ++i)
        Check(reread.Get(after[i].first, after[i].second) == doc.Get(after[i].first, after[i].second),
              "the edited document reads as its bytes do");
    Check(reread.ListedValues("Data", "Entry") == doc.ListedValues("Data", "Entry"),
          "numbered keys read as the bytes do");
    if (written.empty())
        Check(out == file && doc.ListedValues("Data", "Entry") == listed, "no edit, no change");

    // Untouched bytes: one edit changes at most one line's content, or only adds lines.
    const profile::DecodedText was = profile::DecodeFile(file);
    const profile::DecodedText now = profile::DecodeFile(out);
    Check(was.encoding == now.encoding && was.oddByte == now.oddByte, "the encoding is kept");
    if (written.size() == 1)
        Check(!HasLineBreak(Middle(was.text, now.text)), "only the edited line changed");
    return 0;
}
