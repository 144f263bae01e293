/*
 * Writes translation units as four-column CSV and reads such files back. Writing goes through
 * AppendRow, which quotes a field only where NeedsQuotes asks for it. Reading checks the encoding,
 * picks the separator from the first line that is not blank, then pulls rows one at a time from
 * CsvRows, the first being the header that sets the column count and the two languages. CsvRows
 * keeps the position and line number its methods move forward, and once Next has returned false,
 * failed() tells an error from the end of the text.
 */
#include "exchange/csv_format.h"

#include <vector>

#include "exchange/text_position.h"
#include "platform/cstring.h"

namespace exchange {

namespace {

// Blanks and tabs count only at either end, so "a b" stays bare while " a" is quoted. A semicolon
// counts although AppendRow parts fields with commas.
bool NeedsQuotes(std::string_view field)
{
    if (!field.empty() &&
        (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' || field.back() == '\t'))
        return true;
    // One look per byte (find_first_of would search the set for each of them).
    for (const char c : field)
        if (c == ',' || c == ';' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

void AppendField(std::string& out, std::string_view field)
{
    if (!NeedsQuotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // A quote is doubled, so a"b is written as "a""b"; ReadField undoes this.
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendRow(std::string& out, std::string_view a, std::string_view b, std::string_view c, std::string_view d)
{
    AppendField(out, a);
    out += ',';
    AppendField(out, b);
    out += ',';
    AppendField(out, c);
    out += ',';
    AppendField(out, d);
    out += "\r\n";
}

struct Row {
    std::vector<std::string> fields;
    // The line the row starts on, counted from 1; quoted line breaks can make the row end further
    // down.
    std::size_t line = 0;
};

// Splits the text into rows, by RFC 4180 with `separator` between fields.
class CsvRows {
public:
    CsvRows(std::string_view text, std::size_t start, char separator)
        : m_text(text), m_at(start), m_separator(separator)
    {}

    // The next row that is not blank; false at the end, or on an error (*error says why).
    bool Next(Row& row, std::string* error)
    {
        SkipBlankLines();
        if (m_at >= m_text.size())
            return false;
        row.fields.clear();
        row.line = m_line;
        while (true) {
            std::string field;
            if (!ReadField(field, row.line, error))
                return false;
            row.fields.push_back(std::move(field));
            // A separator brings another field even at the end of the text: "a,b," gives three,
            // the last one empty.
            if (m_at < m_text.size() && m_text[m_at] == m_separator) {
                ++m_at;
                continue;
            }
            EndLine();
            return true;
        }
    }

    bool failed() const { return m_failed; }

private:
    bool AtLineBreak() const { return m_at < m_text.size() && (m_text[m_at] == '\n' || m_text[m_at] == '\r'); }

    // Takes CR, LF or CR LF as one break. At the end of the text nothing is left to take and only
    // the line count moves.
    void EndLine()
    {
        if (m_at < m_text.size() && m_text[m_at] == '\r')
            ++m_at;
        if (m_at < m_text.size() && m_text[m_at] == '\n')
            ++m_at;
        ++m_line;
    }

    void SkipBlankLines()
    {
        while (AtLineBreak())
            EndLine();
    }

    bool ReadField(std::string& field, std::size_t rowLine, std::string* error)
    {
        // Only a quote as the very first character opens a quoted field; later ones in a bare
        // field are kept as they stand, and so are its blanks.
        if (m_at >= m_text.size() || m_text[m_at] != '"') {
            const std::size_t start = m_at;
            while (m_at < m_text.size() && m_text[m_at] != m_separator && !AtLineBreak())
                ++m_at;
            field.assign(m_text.substr(start, m_at - start));
            return true;
        }
        ++m_at;
        while (true) {
            const std::size_t quote = m_text.find('"', m_at);
            if (quote == std::string_view::npos)
                return Fail(error, "line " + std::to_string(rowLine) + ": a quoted field is not closed");
            const std::string_view piece = m_text.substr(m_at, quote - m_at);
            // Keeps m_line right across breaks inside the quotes: CR LF counts once, at its LF,
            // and a lone CR counts by itself, so a piece with one of each adds 2.
            for (std::size_t i = 0; i < piece.size(); ++i)
                if (piece[i] == '\n' || (piece[i] == '\r' && (i + 1 >= piece.size() || piece[i + 1] != '\n')))
                    ++m_line;
            field += piece;
            m_at = quote + 1;
            if (m_at < m_text.size() && m_text[m_at] == '"') {
                field += '"';
                ++m_at;
                continue;
            }
            break;
        }
        // Only a separator, a line break or the end of the text may follow, which is what Next
        // expects to find at m_at.
        if (m_at < m_text.size() && m_text[m_at] != m_separator && !AtLineBreak())
            return Fail(error, Where(PositionOf(m_text, m_at)) + ": a quoted field goes on after its closing quote "
                                                                 "(a quote inside a field is written twice)");
        return true;
    }

    bool Fail(std::string* error, const std::string& why)
    {
        m_failed = true;
        if (error)
            *error = why;
        return false;
    }

    std::string_view m_text;
    std::size_t m_at;
    char m_separator;
    std::size_t m_line = 1;
    bool m_failed = false;
};

// The first ',', ';' or tab outside quotes on the first line that is not blank; ',' when none.
char SeparatorOf(std::string_view text, std::size_t start)
{
    // A doubled quote flips this twice and so leaves it as it was; a separator inside a quoted
    // header name is passed over.
    bool quoted = false;
    bool begun = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';' || c == '\t'))
            return c;
        else if (!quoted && (c == '\n' || c == '\r') && begun)
            break;
        begun = begun || (c != '\n' && c != '\r');
    }
    return ',';
}

constexpr std::size_t kColumns = 4;  // Identifier, Comment, the reference, the language

}  // namespace

void CsvWriter::Begin(const ExportHeader& header, std::string& out)
{
    if (m_byteOrderMark)
        out += "\xEF\xBB\xBF";
    AppendRow(out, "Identifier", "Comment", header.languages.referenceFolder, header.languages.languageFolder);
}

bool CsvWriter::Unit(const ExportUnit& unit, std::string& out, std::string*)
{
    AppendRow(out, unit.identifier, unit.comment, unit.reference, unit.translation);
    return true;
}

void CsvWriter::End(std::string&)
{}

// Returns true with no units for a file that has only its header. `file` is left alone until the
// header is accepted; a bad row after that returns false with the units before it already in
// `file`.
bool ReadCsv(std::string_view bytes, TranslationFile& file, std::string* error)
{
    const std::string notUtf8 = NonUtf8Reason(bytes);
    if (!notUtf8.empty()) {
        if (error)
            *error = notUtf8;
        return false;
    }
    // The mark must be stepped over, or it would become part of the first header name and the
    // check for "Identifier" would fail.
    const std::size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    CsvRows rows(bytes, start, SeparatorOf(bytes, start));
    Row header;
    if (!rows.Next(header, error)) {
        if (!rows.failed() && error)
            *error = "the CSV file is empty: it has no header row (Identifier,Comment,<reference>,<language>)";
        return false;
    }
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!EqualsNoCase(header.fields.front(), "Identifier"))
        return fail(Where({header.line, 0}, false) +
                    ": the first row is not the header \"Identifier,Comment,<reference>,<language>\"");
    // More than four columns are accepted; the further ones must be present in each row but are
    // not used.
    if (header.fields.size() < kColumns)
        return fail(Where({header.line, 0}, false) + ": the header row has " + std::to_string(header.fields.size()) +
                    " fields; it needs four: Identifier, Comment, the reference language and the language");

    file.format = Format::Csv;
    file.languages = {};
    file.languages.referenceFolder = file.languages.referenceTag = header.fields[2];
    file.languages.languageFolder = file.languages.languageTag = header.fields[3];
    file.units.clear();
    Row row;
    while (rows.Next(row, error)) {
        // Equal counts, with the header's minimum of four, make the indexes 0 to 3 below valid.
        if (row.fields.size() != header.fields.size())
            return fail(Where({row.line, 0}, false) + ": the row has " + std::to_string(row.fields.size()) +
                        (row.fields.size() == 1 ? " field" : " fields") + " where the header has " +
                        std::to_string(header.fields.size()));
        ReadUnit unit;
        unit.line = row.line;
        unit.identifier = std::move(row.fields[0]);
        unit.comment = std::move(row.fields[1]);
        unit.reference = std::move(row.fields[2]);
        unit.translation = std::move(row.fields[3]);
        file.units.push_back(std::move(unit));
    }
    return !rows.failed();
}

}  // namespace exchange
