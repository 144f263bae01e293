/*
 * Turns language folder names into language tags and finds the folder that a tag from a
 * translation file means. A folder name that begins with a known Windows language id gets the tag
 * from the table; any other gets a private-use tag built from its letters and digits. Matching
 * works in the same direction: it derives the tag of each folder and compares it with the wanted
 * one in a normal form, so a change to how tags are derived also changes which folders an existing
 * file matches.
 */
#include "exchange/language_tags.h"

#include <array>
#include <cstdint>
#include <optional>

#include "exchange/hex_digit.h"

namespace exchange {

namespace {

struct LanguageId {
    std::uint16_t id;
    std::string_view tag;
};

// Windows language ids: a primary language in the low ten bits, a sublanguage (a region or a
// script) above them; sublanguage 0 is the language alone. The common ones, by id.
constexpr std::array kLanguageIds{
    LanguageId{0x0001, "ar"},         LanguageId{0x0002, "bg"},         LanguageId{0x0003, "ca"},
    LanguageId{0x0004, "zh-Hans"},    LanguageId{0x0005, "cs"},         LanguageId{0x0006, "da"},
    LanguageId{0x0007, "de"},         LanguageId{0x0008, "el"},         LanguageId{0x0009, "en"},
    LanguageId{0x000A, "es"},         LanguageId{0x000B, "fi"},         LanguageId{0x000C, "fr"},
    LanguageId{0x000D, "he"},         LanguageId{0x000E, "hu"},         LanguageId{0x000F, "is"},
    LanguageId{0x0010, "it"},         LanguageId{0x0011, "ja"},         LanguageId{0x0012, "ko"},
    LanguageId{0x0013, "nl"},         LanguageId{0x0014, "no"},         LanguageId{0x0015, "pl"},
    LanguageId{0x0016, "pt"},         LanguageId{0x0017, "rm"},         LanguageId{0x0018, "ro"},
    LanguageId{0x0019, "ru"},         LanguageId{0x001A, "hr"},         LanguageId{0x001B, "sk"},
    LanguageId{0x001C, "sq"},         LanguageId{0x001D, "sv"},         LanguageId{0x001E, "th"},
    LanguageId{0x001F, "tr"},         LanguageId{0x0020, "ur"},         LanguageId{0x0021, "id"},
    LanguageId{0x0022, "uk"},         LanguageId{0x0023, "be"},         LanguageId{0x0024, "sl"},
    LanguageId{0x0025, "et"},         LanguageId{0x0026, "lv"},         LanguageId{0x0027, "lt"},
    LanguageId{0x0028, "tg"},         LanguageId{0x0029, "fa"},         LanguageId{0x002A, "vi"},
    LanguageId{0x002B, "hy"},         LanguageId{0x002C, "az"},         LanguageId{0x002D, "eu"},
    LanguageId{0x002F, "mk"},         LanguageId{0x0036, "af"},         LanguageId{0x0037, "ka"},
    LanguageId{0x0038, "fo"},         LanguageId{0x0039, "hi"},         LanguageId{0x003A, "mt"},
    LanguageId{0x003C, "ga"},         LanguageId{0x003E, "ms"},         LanguageId{0x003F, "kk"},
    LanguageId{0x0041, "sw"},         LanguageId{0x0043, "uz"},         LanguageId{0x0044, "tt"},
    LanguageId{0x0045, "bn"},         LanguageId{0x0046, "pa"},         LanguageId{0x0047, "gu"},
    LanguageId{0x0049, "ta"},         LanguageId{0x004A, "te"},         LanguageId{0x004B, "kn"},
    LanguageId{0x004C, "ml"},         LanguageId{0x004E, "mr"},         LanguageId{0x0050, "mn"},
    LanguageId{0x0052, "cy"},         LanguageId{0x0056, "gl"},         LanguageId{0x005B, "si"},
    LanguageId{0x0061, "ne"},         LanguageId{0x006E, "lb"},         LanguageId{0x0401, "ar-SA"},
    LanguageId{0x0402, "bg-BG"},      LanguageId{0x0403, "ca-ES"},      LanguageId{0x0404, "zh-TW"},
    LanguageId{0x0405, "cs-CZ"},      LanguageId{0x0406, "da-DK"},      LanguageId{0x0407, "de-DE"},
    LanguageId{0x0408, "el-GR"},      LanguageId{0x0409, "en-US"},      LanguageId{0x040A, "es-ES"},
    LanguageId{0x040B, "fi-FI"},      LanguageId{0x040C, "fr-FR"},      LanguageId{0x040D, "he-IL"},
    LanguageId{0x040E, "hu-HU"},      LanguageId{0x040F, "is-IS"},      LanguageId{0x0410, "it-IT"},
    LanguageId{0x0411, "ja-JP"},      LanguageId{0x0412, "ko-KR"},      LanguageId{0x0413, "nl-NL"},
    LanguageId{0x0414, "nb-NO"},      LanguageId{0x0415, "pl-PL"},      LanguageId{0x0416, "pt-BR"},
    LanguageId{0x0417, "rm-CH"},      LanguageId{0x0418, "ro-RO"},      LanguageId{0x0419, "ru-RU"},
    LanguageId{0x041A, "hr-HR"},      LanguageId{0x041B, "sk-SK"},      LanguageId{0x041C, "sq-AL"},
    LanguageId{0x041D, "sv-SE"},      LanguageId{0x041E, "th-TH"},      LanguageId{0x041F, "tr-TR"},
    LanguageId{0x0420, "ur-PK"},      LanguageId{0x0421, "id-ID"},      LanguageId{0x0422, "uk-UA"},
    LanguageId{0x0423, "be-BY"},      LanguageId{0x0424, "sl-SI"},      LanguageId{0x0425, "et-EE"},
    LanguageId{0x0426, "lv-LV"},      LanguageId{0x0427, "lt-LT"},      LanguageId{0x0429, "fa-IR"},
    LanguageId{0x042A, "vi-VN"},      LanguageId{0x042B, "hy-AM"},      LanguageId{0x042D, "eu-ES"},
    LanguageId{0x042F, "mk-MK"},      LanguageId{0x0436, "af-ZA"},      LanguageId{0x0437, "ka-GE"},
    LanguageId{0x0438, "fo-FO"},      LanguageId{0x0439, "hi-IN"},      LanguageId{0x043A, "mt-MT"},
    LanguageId{0x043E, "ms-MY"},      LanguageId{0x043F, "kk-KZ"},      LanguageId{0x0441, "sw-KE"},
    LanguageId{0x0445, "bn-IN"},      LanguageId{0x0449, "ta-IN"},      LanguageId{0x0452, "cy-GB"},
    LanguageId{0x0456, "gl-ES"},      LanguageId{0x046E, "lb-LU"},      LanguageId{0x0801, "ar-IQ"},
    LanguageId{0x0804, "zh-CN"},      LanguageId{0x0807, "de-CH"},      LanguageId{0x0809, "en-GB"},
    LanguageId{0x080A, "es-MX"},      LanguageId{0x080C, "fr-BE"},      LanguageId{0x0810, "it-CH"},
    LanguageId{0x0813, "nl-BE"},      LanguageId{0x0814, "nn-NO"},      LanguageId{0x0816, "pt-PT"},
    LanguageId{0x081A, "sr-Latn-CS"}, LanguageId{0x081D, "sv-FI"},      LanguageId{0x083C, "ga-IE"},
    LanguageId{0x0C01, "ar-EG"},      LanguageId{0x0C04, "zh-HK"},      LanguageId{0x0C07, "de-AT"},
    LanguageId{0x0C09, "en-AU"},      LanguageId{0x0C0A, "es-ES"},      LanguageId{0x0C0C, "fr-CA"},
    LanguageId{0x0C1A, "sr-Cyrl-CS"}, LanguageId{0x1004, "zh-SG"},      LanguageId{0x1007, "de-LU"},
    LanguageId{0x1009, "en-CA"},      LanguageId{0x100C, "fr-CH"},      LanguageId{0x1404, "zh-MO"},
    LanguageId{0x1407, "de-LI"},      LanguageId{0x1409, "en-NZ"},      LanguageId{0x140C, "fr-LU"},
    LanguageId{0x141A, "bs-Latn-BA"}, LanguageId{0x1809, "en-IE"},      LanguageId{0x1C09, "en-ZA"},
    LanguageId{0x240A, "es-CO"},      LanguageId{0x241A, "sr-Latn-RS"}, LanguageId{0x281A, "sr-Cyrl-RS"},
    LanguageId{0x2C0A, "es-AR"},      LanguageId{0x340A, "es-CL"},      LanguageId{0x4009, "en-IN"},
    LanguageId{0x4809, "en-SG"},      LanguageId{0x540A, "es-US"},      LanguageId{0x7C04, "zh-Hant"},
};

// The language id a folder's name begins with: four hexadecimal digits, then '-' or the end.
std::optional<std::uint16_t> LanguageIdOf(std::string_view folder)
{
    // The length is tested first, so folder[4] is read only when it exists. "0409" and
    // "0409-English" go on; "0409English" does not.
    if (folder.size() < 4 || (folder.size() > 4 && folder[4] != '-'))
        return std::nullopt;
    unsigned id = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = HexDigitValue(folder[i]);
        if (digit < 0)
            return std::nullopt;
        // Builds the number from the highest digit down: "0409" runs through 0, 4, 64 and 1033,
        // which is 0x0409. Four digits reach 65535 at most, so the cast to 16 bits loses nothing.
        id = id * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<std::uint16_t>(id);
}

bool IsAsciiAlnum(char c)
{
    // Plain ranges keep the answer independent of the C locale, and bytes of a multi-byte UTF-8
    // character count as separators.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A tag's comparable form: lower case, '-' between subtags, a locale's charset and modifier gone.
std::string NormalTag(std::string_view tag)
{
    // Without a '.' or '@' the end is npos and substr takes the whole tag. "de_DE.UTF-8@euro"
    // becomes "de-de", which equals the normal form of "de-DE".
    const std::size_t end = tag.find_first_of(".@");
    std::string normal;
    for (const char c : tag.substr(0, end))
        normal += c == '_' ? '-' : Lower(c);
    return normal;
}

std::string_view PrimarySubtag(std::string_view normalTag)
{
    // A tag without '-' is its own primary subtag, as find then gives npos.
    return normalTag.substr(0, normalTag.find('-'));
}

}  // namespace

std::string LanguageTagOf(std::string_view folder)
{
    // An id that is well formed but not in the table falls through to the private-use tag, just as
    // a name without an id does.
    if (const auto id = LanguageIdOf(folder))
        for (const auto& known : kLanguageIds)
            if (known.id == *id)
                return std::string(known.tag);
    // BCP 47 allows at most eight characters in a subtag, so longer runs are split: "My_Language1"
    // becomes "x-My-Language-1". Different folders can end up with one tag, as "My Text" and
    // "My_Text" both give "x-My-Text"; MatchLanguageTag then finds both.
    std::string tag = "x";
    std::size_t run = 0;  // length of the subtag being written; 0 before its first character
    for (const char c : folder) {
        if (!IsAsciiAlnum(c)) {
            // No '-' is written here, only before the next letter or digit, so separators in a row
            // or at either end of the name leave no empty subtag.
            run = 0;
            continue;
        }
        if (run == 0 || run == 8) {
            tag += '-';
            run = 0;
        }
        tag += c;
        ++run;
    }
    // A bare "x" is no valid tag, so a name without any ASCII letter or digit gets a fixed subtag.
    return tag == "x" ? "x-unknown" : tag;
}

std::string GettextLanguageOf(std::string_view tag)
{
    // "ll-CC" (a two-letter region) is gettext's "ll_CC"; scripts and private use have no such form.
    const std::size_t dash = tag.find('-');
    // The first '-' must follow two or three characters and leave exactly two: "pt-BR" has it at 2
    // and 5 - 2 - 1 = 2 characters after it, giving "pt_BR". "zh-Hans" leaves four and
    // "sr-Latn-RS" seven, so both come back unchanged, as does a tag without a '-'.
    if (dash != std::string_view::npos && dash >= 2 && dash <= 3 && tag.size() - dash - 1 == 2 &&
        tag.substr(0, dash) != "x")
        return std::string(tag.substr(0, dash)) + "_" + std::string(tag.substr(dash + 1));
    return std::string(tag);
}

TagMatch MatchLanguageTag(const std::vector<CString>& languages, std::string_view tag)
{
    const std::string wanted = NormalTag(tag);
    TagMatch match;
    if (wanted.empty())
        return match;
    std::vector<std::size_t> exact;
    std::vector<std::size_t> sameLanguage;
    // Folders without a known id share the primary subtag "x", which says nothing about their
    // language, so a private-use tag is matched only as a whole.
    const bool privateUse = PrimarySubtag(wanted) == "x";
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string has = NormalTag(LanguageTagOf(languages[i].view()));
        if (has == wanted)
            exact.push_back(i);
        else if (!privateUse && PrimarySubtag(has) == PrimarySubtag(wanted))
            sameLanguage.push_back(i);
    }
    // Folders of the same language count only when no tag is equal. With folders "0407" (de-DE)
    // and "0807" (de-CH), "de_CH" finds the second, while "de" equals neither and is ambiguous
    // between both. With "0407" alone, "de-AT" finds it. Equal tags can be ambiguous too: 0x040A
    // and 0x0C0A both stand for "es-ES".
    const std::vector<std::size_t>& found = exact.empty() ? sameLanguage : exact;
    if (found.size() == 1) {
        match.outcome = TagMatch::Outcome::Found;
        match.folder = found.front();
    } else if (found.size() > 1) {
        match.outcome = TagMatch::Outcome::Ambiguous;
        // The candidates are indexes into languages, in its order, and are filled only for this
        // outcome; a single match is given in folder instead.
        match.candidates = found;
    }
    return match;
}

}  // namespace exchange
