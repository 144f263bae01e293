// The checks of a translation: each language's text compared with the same identifier's text in
// the reference language (format arguments, accelerator, blanks, escapes, end punctuation, an
// unchanged text), and the lengths the platform's reads cut texts, comments and names to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "profile/profile.h"
#include "store/check_finding.h"
#include "store/format_arguments.h"

namespace store {

// The language translations are judged against. One rule for every command that needs one: the
// language folder given (its name exactly, else the one folder equal to it in other letter case),
// else "0009-English" in any letter case; nothing else stands in.
struct ReferenceLanguage {
    enum class Outcome {
        Found,     // `index` is the reference
        NotAmong,  // the language given is none of the project's
        NoDefault  // none given, and the project has no "0009-English"
    };
    Outcome outcome = Outcome::NoDefault;
    std::size_t index = 0;
};
ReferenceLanguage FindReferenceLanguage(const std::vector<CString>& languages,
                                        const std::optional<std::string_view>& given);

// What a read keeps of a value, and of a key or section name, in the platform's units.
inline constexpr std::size_t kLongestText = 4095;
inline constexpr std::size_t kLongestName = 259;

// The length of `text` as the platform counts it: bytes of an 8-bit file, UTF-16 units of the
// text of a marked (UTF-16, or UTF-8 with its mark) file, which is held as UTF-8.
std::size_t PlatformLength(std::string_view text, bool marked);

// One text of a language as the check judges it: as it reads, and what its line held around it.
struct CheckedText {
    std::string_view text;     // as the platform reads it
    bool marked = false;       // from a marked file: `text` is UTF-8; else an 8-bit file's bytes
    bool quoted = false;       // the value stood in a pair of quotes, which kept its blanks
    std::string_view dropped;  // blanks after an unquoted value on its line, which the read dropped
};
// The CheckedText of `value`, a value as Document::ForEachKey gives it (a view into
// `fileText`, the text of the file it was read from).
CheckedText CheckedTextOf(std::string_view fileText, std::string_view value, bool marked);

// Compares translations with their reference texts, kind by kind, keeping its scratch space from
// one pair to the next.
class TextComparer {
public:
    // Only the kinds of `kinds` that compare texts are judged.
    explicit TextComparer(KindSet kinds) : m_kinds(kinds) {}
    // Calls report(kind, detail) for each chosen kind by which `translation` does not fit
    // `reference`, in kFindingKinds order; the detail (UTF-8) quotes the parts that differ.
    void Compare(const CheckedText& reference, const CheckedText& translation,
                 const std::function<void(FindingKind, std::string)>& report);

private:
    std::string PlaceholdersDetail(const CheckedText& reference, const CheckedText& translation);
    std::string AcceleratorDetail(const CheckedText& reference, const CheckedText& translation);

    KindSet m_kinds;
    format_arguments::Arguments m_referenceArguments;
    format_arguments::Arguments m_translationArguments;
    std::vector<std::size_t> m_referenceAccelerators;
    std::vector<std::size_t> m_translationAccelerators;
    std::array<std::vector<std::string_view>, 2> m_sorted;
};

// The translation checks of one project: the lengths of its "Default.shl" and of each language's
// texts, and each language's texts against the reference's.
class TranslationCheck {
public:
    // `listed` is the entry list (views that must outlive the check), `checked` says per entry
    // whether its texts are looked for (not unstorable, not a repeat).
    TranslationCheck(KindSet kinds, const std::vector<std::string_view>& listed,
                     const std::vector<std::uint8_t>& checked);

    // too-long of the listed identifiers and of their comments in `defaultShl`, read from `file`.
    void CheckDefault(const profile::Document& defaultShl, const CString& file, std::vector<Finding>& out) const;
    // The reference language's texts by entry (an empty view: none), views into `document`;
    // both must outlive the check.
    void SetReference(const CString& language, const profile::Document& document,
                      const std::vector<std::string_view>& texts);
    // too-long of the texts of `language` (read from `file`, by entry as for SetReference) and,
    // when it is not the reference, each against the reference's text: its findings, kind by
    // kind, each kind in entry order.
    void CheckLanguage(const CString& language, const CString& file, const profile::Document& document,
                       const std::vector<std::string_view>& texts, std::vector<Finding>& out);

private:
    KindSet m_kinds;
    const std::vector<std::string_view>& m_listed;
    const std::vector<std::uint8_t>& m_checked;
    CString m_referenceLanguage;
    const profile::Document* m_referenceDocument = nullptr;
    const std::vector<std::string_view>* m_referenceTexts = nullptr;
    TextComparer m_comparer;
};

}  // namespace store
