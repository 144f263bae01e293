// The profile-file engine: reads and edits "[section] key=value" files exactly as the platform's
// profile functions read them, and writes them back byte-preserving and atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/file_stamp.h"
#include "profile/entry_list.h"
#include "profile/key_lines.h"
#include "profile/text_encoding.h"

namespace profile {

// What identifies one version of a file on disk; a change by another program changes it.
using FileStamp = platform::fs::FileStamp;

// Lines to write after every edit a document holds, made as the file is written instead of kept
// as an edit each: for runs that add a great many keys and sections at once.
struct AppendedLines {
    // A section of the text as read: its new keys go after its last line and after every key
    // the edits insert there. Empty: no keys.
    std::string_view keysSection;
    // Calls key(name, value) for each new key of keysSection, in order.
    std::function<void(const std::function<void(std::string_view name, std::string_view value)>& key)> keys;
    // Calls section(name, key, value) for each new section, in order: each holds one key.
    std::function<void(
        const std::function<void(std::string_view name, std::string_view key, std::string_view value)>& section)>
        sections;
};

// The parsed content of one profile file. Edits are applied in memory; ToBytes() gives the
// whole file again, every byte an edit did not touch unchanged, in the encoding it was read in.
class Document {
public:
    Document();  // an empty 8-bit file
    static Document FromBytes(std::string bytes);
    // FromBytes into `document`, for the bytes of a file read whole: false, `document` as it
    // was, when the memory the text needs cannot be had (a UTF-16 file's text is a second copy).
    static bool FromFileBytes(std::string bytes, Document& document);
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&);
    Document& operator=(const Document&);
    ~Document();

    std::string ToBytes() const;
    // The bytes ToBytes would give had Set(keysSection, name, value) been called for each of
    // appended's keys and then Set(name, key, value) for each of its sections, after every edit
    // held; handed to `write` in pieces, in order. The caller sees to it that keysSection is in
    // the text (HasSectionInText), that each key is new to it (IsNewKey) and each section new
    // (IsNewSection), each given once in any letter case, and that WhyNotWritable accepts each;
    // debug and sanitizer builds check each as it is written (see platform/checked.h). False as
    // soon as `write` returns false, or when keysSection is not in the text; the document is
    // unchanged either way.
    bool WriteWith(const AppendedLines& appended, const std::function<bool(std::string_view)>& write) const;
    // The bytes the document was made from, byte for byte, whatever edits it holds.
    std::string OriginalBytes() const;

    // The value of the first `key` in the first `section`, names compared without regard to
    // ASCII case, after the quote and NUL rules. nullopt on a miss (no section, no key, or a
    // key line without '='); an empty value gives "".
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Sets `key` in `section` to `value`. True on success; false when the format cannot hold it
    // (*error, when given, says why), the document then unchanged.
    bool Set(std::string_view section, std::string_view key, std::string_view value, std::string* error = nullptr);

    // The entry list of `section` by its two rules (see profile/entry_list.h for the numbers):
    // the listed values, those of keys prefix0, prefix1, ... up to the first that reads empty
    // (the gap), in one pass over the section, whatever its size, that stops at the gap.
    std::vector<std::string> ListedValues(std::string_view section, std::string_view prefix) const;
    // The same values handed to `fn` one by one, in order, without a string made for each; a
    // view is valid only during its call.
    void ForEachListedValue(std::string_view section, std::string_view prefix,
                            const std::function<void(std::string_view)>& fn) const;
    // Every numbered value: visit(N, value) for every key prefixN of `section` whose value
    // reads non-empty, by ascending N, however the numbers run: a gap ends the listed values,
    // not these. Each number's first key line counts, as for Get. One pass over the section; the
    // number and the value are valid during the call only.
    void ForEachNumberedValue(std::string_view section, std::string_view prefix,
                              const std::function<void(EntryNumber, std::string_view)>& visit) const;
    // The values ForEachNumberedValue hands on, by its rule, each where the first line of its
    // number stands in the file instead of by number (by number while edits of the section are
    // held): for a reader of the set of them, which then costs no list of them and no sort.
    // Returns how many values ForEachListedValue would hand on, learnt from the same pass, so that
    // a reader of both rules reads the section once.
    size_t ForEachNumberedValueInFileOrder(std::string_view section, std::string_view prefix,
                                           const std::function<void(EntryNumber, std::string_view)>& visit) const;

    // Whether the first `key` of the first `section` holds a value: bytes after its '=' other
    // than blanks, even when they read empty (a NUL first, a pair of quotes). A pending edit
    // holds the value it sets.
    bool HoldsValue(std::string_view section, std::string_view key) const;

    // "" when Set(section, key, value) would be taken; else why it would be refused.
    std::string WhyNotWritable(std::string_view section, std::string_view key, std::string_view value) const;
    // HoldsValue and IsNewKey of one key, found once.
    struct KeyLook {
        bool holdsValue = false;
        bool isNew = false;
    };
    KeyLook LookUpKey(std::string_view section, std::string_view key) const;
    // Whether a section named `section` (in any letter case) stands in the text as read.
    bool HasSectionInText(std::string_view section) const;
    // Whether the first `section` of the text as read has no key line named `key` and no edit
    // sets it: a Set would insert a new line.
    bool IsNewKey(std::string_view section, std::string_view key) const;
    // Whether no section named `section` stands in the text nor was added by an edit.
    bool IsNewSection(std::string_view section) const;

    // Announces lookups about to come, of sections by name or of keys of one section, so that one
    // pass over the text answers all of them instead of an index of every name in it. Answers do
    // not change; names not announced are found as before.
    void ExpectSections(const std::vector<std::string_view>& sections) const;
    void ExpectKeys(std::string_view section, const std::vector<std::string_view>& keys) const;
    // Indexes every key of `section` now, for lookups to come one at a time in no known order:
    // each is then one probe wherever its key stands. Answers do not change.
    void IndexKeys(std::string_view section) const;
    // Frees what lookups built (indexes, announced names), for a document about to be written
    // whose reads are over, keeping only where the new keys of each section go as far as they
    // are known (a few offsets, which the write asks). Answers do not change; later reads build
    // it again.
    void DropLookups() const;

    // (section, key) of every key line of the text as read, in file order, duplicates included.
    std::vector<std::pair<std::string, std::string>> KeyNames() const;

    // Calls on(name, value, asExpected) for each key line of the first section named `section` in
    // the text as read (edits held are not seen), in file order, duplicates included. `value` is
    // the value as Get reads it from that line, nullopt for a line without '='; so the first line
    // of each name gives what Get gives. Before each line `expected()` gives the key it most likely
    // holds, or an empty view: see ForEachKeyLine. The views live as long as the document.
    template <class Expected, class On>
    void ForEachKey(std::string_view section, Expected&& expected, On&& on) const
    {
        if (const std::optional<size_t> body = SectionBody(section))
            ForEachKeyLine(text(), *body, expected, on);
    }

    bool Modified() const;

    // The encoding the file was read in, and its text as read (UTF-8 for a UTF-16 file), without
    // the pending edits.
    Encoding encoding() const;
    std::string_view text() const;

private:
    // Where the lines of the first section named `section` in the text as read begin, after its
    // header; nullopt when the text has none.
    std::optional<size_t> SectionBody(std::string_view section) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A profile file read from disk. A missing file is no error: it reads as empty, stamp.exists false.
struct LoadedFile {
    std::string path;  // the path as resolved (see platform/fs/path_case.h)
    Document document;
    FileStamp stamp;
    bool outOfMemory = false;  // LoadFile failed because the file does not fit in memory
};

// The file side. Each call returns true on success; on failure *error (when given) says why,
// without the path, which the caller knows, and what it was to change is as it was.

// Reads `path` (letter case of missing components resolved) into `loaded`. False when the file
// exists but cannot be read; `loaded` then holds the resolved path and an empty document, and
// outOfMemory says whether the file, or the text made of it, did not fit in memory.
bool LoadFile(const std::string& path, LoadedFile& loaded, std::string* error = nullptr);

// Replaces the file's content atomically (temporary file in the same folder, flushed, the
// original's permissions, renamed over it, folder flushed; a symbolic link's target is replaced).
// With `expected`, refuses when the file on disk no longer matches it. On success *written (when
// given) is the stamp of the new version; on failure the file is byte for byte as it was.
bool ReplaceFile(const std::string& path, std::string_view bytes, const FileStamp* expected = nullptr,
                 FileStamp* written = nullptr, std::string* error = nullptr);

// Removes a file this program created, when it still matches `expected`.
bool RemoveCreatedFile(const std::string& path, const FileStamp& expected, std::string* error = nullptr);

FileStamp StampOf(const std::string& path);

// Reads `path` as LoadFile does, but only as far as the end of its first `section`: the document
// holds that section and what stands before it, enough for every read of that section (its listed
// and numbered values, its keys) and for no other. A UTF-16 file is read whole. On failure
// loaded.outOfMemory says, as for LoadFile, whether that part did not fit in memory.
bool LoadFirstSection(const std::string& path, std::string_view section, LoadedFile& loaded,
                      std::string* error = nullptr);

// The values Document::ListedValues(section, prefix) gives for the file at `path` (letter case of
// missing components resolved), reading the file only up to the end of its first `section`.
// A missing file gives none. False when the file exists but cannot be read: `values` are then
// empty and *error (when given) says why.
bool ListedValuesInFile(const std::string& path, std::string_view section, std::string_view prefix,
                        std::vector<std::string>& values, std::string* error = nullptr);
// The same values handed to `fn` one by one (see Document::ForEachListedValue); nothing is handed
// on when the file cannot be read.
// *stamp (when given) is the version read. On failure *outOfMemory (when given) says whether the
// part of the file to be read did not fit in memory.
bool ForEachListedValueInFile(const std::string& path, std::string_view section, std::string_view prefix,
                              const std::function<void(std::string_view)>& fn, std::string* error = nullptr,
                              FileStamp* stamp = nullptr, bool* outOfMemory = nullptr);

// One-shot read and write, as the platform's profile functions do them. ReadString gives nullopt
// for a miss and for a file that cannot be read.
std::optional<std::string> ReadString(std::string_view section, std::string_view key, const std::string& path);
bool WriteString(std::string_view section, std::string_view key, std::string_view value, const std::string& path,
                 std::string* error = nullptr);

}  // namespace profile
