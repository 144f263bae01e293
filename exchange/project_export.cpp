/*
 * Writes one language's texts as a translation file, in pieces. ExportLanguage walks the
 * identifiers once, picks those the ExportOnly choice asks for, turns their texts into UTF-8 with
 * TextAsUtf8 and hands them to the format's writer. The writer appends to one buffer, which goes
 * to `write` whenever it has grown to a piece. A refused piece ends the walk, while a refused unit
 * is listed in the result and the walk goes on.
 */
#include "exchange/project_export.h"

#include <array>

#include "exchange/text_position.h"
#include "platform/byte_scan.h"
#include "profile/code_page.h"
#include "transfer/selection_match.h"
#include "transfer/source_reads.h"

namespace exchange {

using namespace store;
using transfer::RepeatedIdentifiers;
using transfer::SourceReads;

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;

// Eight bytes at a look: most texts are ASCII, and they are the bulk of what an export reads.
bool IsAscii(std::string_view text)
{
    // Looks at eight bytes while eight are left, then at the rest singly, so no load passes the
    // end: 11 bytes take one look and three single tests.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (platform::Load8(text.data() + i) & platform::kByteHighBits)
            return false;
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

}  // namespace

// The names must match exactly: "Missing" gives nullopt.
std::optional<ExportOnly> ExportOnlyNamed(std::string_view name)
{
    constexpr std::array<std::pair<std::string_view, ExportOnly>, 3> kNames{
        {{"missing", ExportOnly::Missing}, {"changed", ExportOnly::Changed}, {"all", ExportOnly::All}}};
    for (const auto& [known, only] : kNames)
        if (known == name)
            return only;
    return std::nullopt;
}

// The result points into `text` or into `scratch`, so both must stay unchanged while it is in use.
// ASCII reads the same in all these encodings and returns at once, without a copy.
std::optional<std::string_view> TextAsUtf8(const TableFile& file, std::string_view text, std::string& scratch)
{
    if (IsAscii(text))
        return text;
    if (profile::IsMarked(file.encoding())) {
        if (FirstNonUtf8(text) != std::string_view::npos)
            return std::nullopt;
        return text;
    }
    scratch = profile::EightBitToUtf8(text);
    return std::string_view(scratch);
}

ExportResult ExportLanguage(const ExportTables& tables, const std::vector<CString>& identifiers, ExportOnly only,
                            const ImportRecords* records, const ExportHeader& header, FileWriter& writer,
                            const platform::fs::ContentWriter& write)
{
    ExportResult result;
    std::string out;
    // The buffer is flushed after a unit has taken it past a piece, so the extra quarter usually
    // spares a reallocation.
    out.reserve(kPiece + kPiece / 4);
    const auto flush = [&](bool always) {
        if ((always || out.size() >= kPiece) && result.written) {
            result.written = write(out);
            out.clear();
        }
    };
    writer.Begin(header, out);

    // Each file is read in the identifiers' order by one forward pass.
    const std::vector<bool> repeated = RepeatedIdentifiers(identifiers);
    SourceReads comments(tables.defaultFile, SourceReads::Part::Comment, identifiers, repeated);
    SourceReads references(tables.referenceFile, SourceReads::Part::Text, identifiers, repeated);
    SourceReads translations(tables.languageFile, SourceReads::Part::Text, identifiers, repeated);
    // One for each text of a unit: the writer gets four views together, and a shared buffer would
    // be overwritten by the next conversion.
    std::array<std::string, 4> scratch;
    for (std::size_t i = 0; i < identifiers.size() && result.written; ++i) {
        if (repeated[i]) {
            ++result.repeated;
            continue;
        }
        const std::string_view identifier = identifiers[i].view();
        // Each read lasts until its own reader's next one, so the three stand side by side.
        const std::string_view translation = translations.At(i).value;
        // An empty text counts as missing, so Missing and Changed both take it without a look at
        // the records.
        bool take = only == ExportOnly::All || translation.empty();
        const SourceReads::Read referenceRead = references.At(i);
        std::optional<std::string_view> reference = TextAsUtf8(tables.referenceFile, referenceRead.value, scratch[0]);
        // Reached just for identifiers that have a text. The hash is taken of the UTF-8 form, so a
        // reference that has none cannot be compared.
        if (!take && only == ExportOnly::Changed && records && reference) {
            const auto recorded = records->HashOf(identifier);
            take = recorded && *recorded != ReferenceHash(*reference);
        }
        if (!take)
            continue;
        // Read after the choice, so comments are not fetched for identifiers that are passed over.
        const SourceReads::Read commentRead = comments.At(i);
        const auto name = TextAsUtf8(tables.defaultFile, identifier, scratch[1]);
        const auto comment = TextAsUtf8(tables.defaultFile, commentRead.value, scratch[2]);
        const auto text = TextAsUtf8(tables.languageFile, translation, scratch[3]);
        std::string why;
        if (!name || !comment || !reference || !text) {
            why = "its text is not UTF-8, though its file is marked as Unicode";
        } else if (writer.Unit({*name, *comment, *reference, *text}, out, &why)) {
            ++result.units;
            flush(false);
            continue;
        }
        result.leftOut.push_back({name ? std::string(*name) : std::string(identifier), why});
    }
    writer.End(out);
    // Sends what is left, however small; after a refused piece it does nothing.
    flush(true);
    return result;
}

}  // namespace exchange
