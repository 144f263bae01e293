/*
 * Turns translation units into PO text and PO bytes back into units. Writing appends to the
 * caller's string: Begin puts the header entry first, then each call of Unit adds one entry.
 * Reading goes from the bytes through an in-memory file and libgettextpo's parsed messages to
 * UTF-8 units. Beside it, EntryLines scans the same bytes, and its lines are joined to the
 * messages by their position in the file. gettext's error handlers report through a thread-local
 * pointer that is set just while the parse runs. The header entry decides whether the texts after
 * it are converted or checked.
 */
#include "exchange/po_format.h"

#include <gettext-po.h>
#include <iconv.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "exchange/hex_digit.h"
#include "exchange/language_tags.h"
#include "exchange/text_position.h"
#include "platform/cstring.h"
#include "platform/fs/unique_fd.h"

namespace exchange {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";
// libgettextpo's own mark for a line or column it does not have. It is the largest std::size_t,
// not 0, so the two are tested apart.
constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// Quotes a text as one PO string on a single line. The backslash is escaped too: otherwise a text
// holding a backslash and an "n" would read back as a line break. Bytes from 0x80 up pass
// unchanged, so the text must already be in UTF-8, the charset Begin declares.
void AppendPoString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

// A header line's value: one PO string holding "Name: value\n".
void AppendHeaderField(std::string& out, std::string_view name, std::string_view value)
{
    // The line break is added before quoting, so it comes out escaped inside the quotes and ends
    // the field; the one appended after quoting ends the line of the file. PoHeaderField later
    // splits the header at the first kind.
    std::string line(name);
    line += ": ";
    line += value;
    line += '\n';
    AppendPoString(out, line);
    out += '\n';
}

// A break of either kind would end a "#" comment line early or cut a header field in two, so Begin
// asks this of each project or folder name before writing it.
bool HoldsLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Bytes a "#:" location keeps as they are: what Translate Toolkit's quoting keeps, but ':', which
// gettext would take for the start of a line number.
bool KeptInLocation(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("_.-~[]()/,@").find(c) != std::string_view::npos;
}

// Writes an identifier so that gettext sees one location without blanks: "Error: 5%" becomes
// "Error%3A+5%25". A '+' or '%' of the identifier is itself written as "%2B" or "%25", which lets
// DecodeLocation reverse the result without doubt.
void AppendLocation(std::string& out, std::string_view identifier)
{
    for (const char c : identifier) {
        // The unsigned form keeps the shift below from giving a negative index where char is
        // signed: byte 0xC3 gives the digits 'C' and '3'.
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            out += '+';
        } else if (KeptInLocation(c)) {
            out += c;
        } else {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xF];
        }
    }
}

// Reverses AppendLocation, and accepts locations written by hand: a '%' without two hexadecimal
// digits after it stays as it is, so "50%" and "a%2" come back unchanged. The decoded bytes may be
// in any charset; ReadPo converts or checks them afterwards.
std::string DecodeLocation(std::string_view location)
{
    std::string decoded;
    for (std::size_t i = 0; i < location.size(); ++i) {
        const char c = location[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < location.size() && HexDigitValue(location[i + 1]) >= 0 &&
                   HexDigitValue(location[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigitValue(location[i + 1]) * 16 + HexDigitValue(location[i + 2]));
            // Passes the two digits; the loop's own step passes the '%'.
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

// Returns a view into `text`, so it lasts no longer than the text does. A '\r' is not a blank here
// and stays.
std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The character after the keyword must be a blank, a tab or the opening quote. That keeps
// "msgid_plural" from counting as a second "msgid" of the same entry, while a msgid directly
// followed by its quote still counts.
bool StartsWithKeyword(std::string_view line, std::string_view keyword)
{
    return line.starts_with(keyword) && line.size() > keyword.size() &&
           (line[keyword.size()] == ' ' || line[keyword.size()] == '\t' || line[keyword.size()] == '"');
}

// The line each entry begins on (its msgctxt, else its msgid), in file order, obsolete ones left
// out, as gettext lists the entries; gettext itself gives no entry its line.
std::vector<std::size_t> EntryLines(std::string_view text)
{
    std::vector<std::size_t> lines;
    std::size_t line = 0;
    std::size_t context = 0;  // the line of a msgctxt waiting for its msgid
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++line;
        std::string_view content = text.substr(start, end - start);
        // A byte order mark would hide a keyword on the first line, and every later entry would
        // then get its neighbour's line.
        if (line == 1 && content.starts_with("\xEF\xBB\xBF"))
            content.remove_prefix(3);
        content = TrimBlanks(content);
        if (StartsWithKeyword(content, "msgctxt")) {
            context = line;
        } else if (StartsWithKeyword(content, "msgid")) {
            lines.push_back(context ? context : line);
            context = 0;
        }
        start = end + 1;
    }
    return lines;
}

std::size_t EntryLineAt(const std::vector<std::size_t>& entryLines, std::size_t line)
{
    const auto after = std::upper_bound(entryLines.begin(), entryLines.end(), line);
    return after == entryLines.begin() ? line : *(after - 1);
}

// What gettext reported while it read: its first error (with where), or a repeated entry.
struct GettextReport {
    std::string firstError;
    bool duplicate = false;  // the first error is a repeated msgctxt and msgid
    std::size_t duplicateLine = kNoLine;
    po_message_t duplicateOf = nullptr;  // the first entry with them
};
// libgettextpo's handlers carry no pointer of ours; the read in progress reports here.
thread_local GettextReport* t_report = nullptr;

// Makes a gettext message fit on one line: breaks at the end are dropped and those inside become
// blanks, so "a\nb\n" gives "a b". A null text gives "".
std::string OneLine(const char* text)
{
    std::string line = text ? text : "";
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// Keeps the first error and ignores warnings and whatever follows, since later errors are often
// consequences of the first. The position is put in front when gettext knows the line, and the
// column just when it has one.
void OnGettextError(int severity, po_message_t, const char*, std::size_t line, std::size_t column, int,
                    const char* text)
{
    if (severity == PO_SEVERITY_WARNING || !t_report || !t_report->firstError.empty())
        return;
    std::string where;
    if (line != kNoLine && line != 0)
        where = Where({line, column == kNoLine ? 0 : column}, column != kNoLine) + ": ";
    t_report->firstError = where + OneLine(text);
}

// The handler for messages about two places, which gettext uses for a repeated entry. It stores
// the second place's line and the first message itself, because the final wording needs EntryLines
// and the parsed file; DuplicateReason composes it after the parse.
void OnGettextError2(int severity, po_message_t, const char*, std::size_t line, std::size_t, int, const char* text,
                     po_message_t first, const char*, std::size_t, std::size_t, int, const char*)
{
    if (severity == PO_SEVERITY_WARNING || !t_report || !t_report->firstError.empty())
        return;
    t_report->firstError = OneLine(text);
    t_report->duplicate = true;
    t_report->duplicateLine = line;
    t_report->duplicateOf = first;
}

// Freeing the file frees its messages and their strings as well, so a po_message_t, including the
// report's `duplicateOf`, is valid just as long as its PoFile lives.
struct PoFileFree {
    void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, PoFileFree>;

// An iterator walks a file it does not own. Declaring it after the PoFile makes it go first.
struct IteratorFree {
    void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};
using PoIterator = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorFree>;

// Hands `bytes` to libgettextpo, which reads only from a named file: an anonymous file in memory,
// named through /proc, so that what it parses is exactly what was read.
PoFile ReadWithGettext(std::string_view bytes, GettextReport& report, std::string* error)
{
    platform::fs::UniqueFd memory(memfd_create("vellomar-po", MFD_CLOEXEC));
    // write may take fewer bytes than it was given, so the loop goes on from `done`. An
    // interrupted call is tried again; another failure, or a write of nothing, empties `memory`,
    // which ends the loop and marks the failure for the test below.
    for (std::size_t done = 0; memory && done < bytes.size();) {
        const ssize_t wrote = write(memory.get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            memory = {};
        else
            done += static_cast<std::size_t>(wrote);
    }
    if (!memory) {
        if (error)
            *error = std::string("the file could not be handed to gettext: ") + std::strerror(errno);
        return nullptr;
    }
    // Opening the /proc name gives a new file position at the start, so the descriptor needs no
    // rewinding after the writes. `memory` must stay open until po_file_read is done, as the name
    // refers to it.
    const std::string name = "/proc/self/fd/" + std::to_string(memory.get());
    const po_xerror_handler handler{OnGettextError, OnGettextError2};
    // `report` belongs to the caller; the pointer is cleared right after the read so that it
    // cannot outlive it.
    t_report = &report;
    PoFile file(po_file_read(name.c_str(), &handler));
    t_report = nullptr;
    // When a handler has already recorded an error, that one is left for ReadPo to pass on, as it
    // says more than errno.
    if (!file && report.firstError.empty() && error)
        *error = std::string("the file could not be handed to gettext: ") + std::strerror(errno);
    return file;
}

// The charset a header's Content-Type names, "" when it names none or gettext's placeholder.
std::string CharsetOf(std::string_view header)
{
    const std::string type = PoHeaderField(header, "Content-Type");
    std::string lower;
    for (const char c : type)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos)
        return {};
    // The search ran on the lowered copy, but lowering keeps every offset, so the name is cut from
    // `type` in its own letter case. In "text/plain; charset=ISO-8859-1" the match is at 12 and
    // the name begins at 20.
    const std::size_t start = at + 8;
    const std::size_t end = type.find_first_of("; \t", start);
    const std::string charset = type.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (EqualsNoCase(charset, "CHARSET"))
        return {};
    return charset;
}

// No charset counts as UTF-8: such a file gets no converter, and its texts are checked instead.
bool IsUtf8Name(std::string_view charset)
{
    return charset.empty() || EqualsNoCase(charset, "UTF-8") || EqualsNoCase(charset, "UTF8");
}

// Texts of a file in another charset turned into UTF-8, as gettext's own msgconv does it.
class ToUtf8 {
public:
    // Closes the converter just when Open succeeded; iconv_close must not get the failure value.
    ~ToUtf8()
    {
        if (m_converter != kClosed)
            iconv_close(m_converter);
    }
    // False when the system cannot convert from `charset`.
    bool Open(const std::string& charset)
    {
        m_converter = iconv_open("UTF-8", charset.c_str());
        return m_converter != kClosed;
    }
    bool open() const { return m_converter != kClosed; }
    // False when `text` is not valid in the charset.
    bool Convert(std::string_view text, std::string& out)
    {
        // Puts the converter back in its initial state, so that a text that failed or ended in a
        // shifted state does not affect this one.
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        // Room for four bytes out per byte in, plus a little for short texts: 3 bytes get 28. The
        // loop below doubles it should that not be enough.
        out.assign(text.size() * 4 + 16, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* to = out.data();
        std::size_t toLeft = out.size();
        while (inLeft > 0) {
            if (iconv(m_converter, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1))
                continue;
            // E2BIG means that the output is full, and the conversion goes on after growing. Other
            // errors mean an invalid sequence or one cut off at the end of the text.
            if (errno != E2BIG)
                return false;
            // Resizing may move the buffer, so the write pointer is rebuilt from the count of
            // bytes used; `in` and `inLeft` already stand after what was converted.
            const std::size_t used = out.size() - toLeft;
            out.resize(out.size() * 2);
            to = out.data() + used;
            toLeft = out.size() - used;
        }
        // A call without input writes out what the converter still holds back; without it the last
        // character could be lost in some charsets.
        if (iconv(m_converter, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1))
            return false;
        out.resize(out.size() - toLeft);
        return true;
    }

private:
    // iconv_open's failure value also serves as "not open", so a failed Open leaves the object
    // closed.
    static inline const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
    iconv_t m_converter = kClosed;
};

std::string Text(const char* text)
{
    return text ? text : "";
}

// gettext ends a comment with a line break, which is not part of the text; one is removed, and
// breaks inside stay.
std::string CommentOf(const char* comments)
{
    std::string comment = Text(comments);
    if (!comment.empty() && comment.back() == '\n')
        comment.pop_back();
    return comment;
}

// The identifier an entry names: its msgctxt, else its first "#:" location.
std::string IdentifierOf(po_message_t message)
{
    if (const char* context = po_message_msgctxt(message))
        return context;
    const po_filepos_t position = po_message_filepos(message, 0);
    if (!position)
        return {};
    std::string location = Text(po_filepos_file(position));
    // gettext splits a trailing ":12" off a location as a line number. For a key written as
    // "Key:12" that number is part of the name, so it is joined on again before decoding.
    if (po_filepos_start_line(position) != kNoLine)
        location += ":" + std::to_string(po_filepos_start_line(position));
    return DecodeLocation(location);
}

// Words the error for a repeated entry. Non-obsolete messages are counted up to the first of the
// pair, and that count is its index in `entryLines`, the same pairing ReadPo uses. The second
// one's line comes from gettext's report, moved back to where its entry begins.
std::string DuplicateReason(po_file_t file, const GettextReport& report, const std::vector<std::size_t>& entryLines)
{
    std::size_t index = 0;
    std::size_t firstLine = 0;
    std::string identifier;
    const PoIterator entries(po_message_iterator(file, nullptr));
    while (po_message_t message = po_next_message(entries.get())) {
        if (po_message_is_obsolete(message))
            continue;
        if (message == report.duplicateOf) {
            firstLine = index < entryLines.size() ? entryLines[index] : 0;
            identifier = IdentifierOf(message);
            break;
        }
        ++index;
    }
    const std::size_t line = EntryLineAt(entryLines, report.duplicateLine);
    return Where({line, 0}, false) + ": the identifier \"" + identifier + "\" is given twice (first at line " +
           std::to_string(firstLine) + ")";
}

}  // namespace

void PoWriter::Begin(const ExportHeader& header, std::string& out)
{
    // The project's name stands in a "#" line here, and a break in it would leave its rest outside
    // the comment, where gettext would refuse it.
    out += "# Texts of " + (HoldsLineBreak(header.projectName) ? std::string("a project") : header.projectName) +
           " to translate, written by " + header.generator + ".\n";
    // An empty msgid marks the header entry. Its msgstr starts empty and the quoted lines that
    // follow continue it, because PO joins adjacent strings; so no blank line or other keyword may
    // come between the fields.
    out += "msgid \"\"\nmsgstr \"\"\n";
    if (!HoldsLineBreak(header.projectName))
        AppendHeaderField(out, "Project-Id-Version", header.projectName);
    AppendHeaderField(out, "MIME-Version", "1.0");
    AppendHeaderField(out, "Content-Type", "text/plain; charset=UTF-8");
    AppendHeaderField(out, "Content-Transfer-Encoding", "8bit");
    AppendHeaderField(out, "Language", GettextLanguageOf(header.languages.languageTag));
    AppendHeaderField(out, "X-Generator", header.generator);
    // A folder name a header line cannot hold is left out; the language tag still names it.
    if (!HoldsLineBreak(header.languages.languageFolder))
        AppendHeaderField(out, kPoFolderField, header.languages.languageFolder);
    if (!HoldsLineBreak(header.languages.referenceFolder))
        AppendHeaderField(out, kPoReferenceFolderField, header.languages.referenceFolder);
}

bool PoWriter::Unit(const ExportUnit& unit, std::string& out, std::string* why)
{
    // Tested before anything is appended, so a refused unit leaves `out` as it was.
    if (unit.reference.empty()) {
        if (why)
            *why = "its reference text is empty, and a PO entry's msgid cannot be";
        return false;
    }
    out += '\n';
    if (!unit.comment.empty()) {
        out += "#. ";
        out += unit.comment;
        out += '\n';
    }
    // The identifier goes out twice: encoded as a location and plain as msgctxt. The msgctxt keeps
    // units with the same reference text apart, which gettext would otherwise report as repeated,
    // and it is what IdentifierOf reads first.
    out += "#: ";
    AppendLocation(out, unit.identifier);
    out += "\nmsgctxt ";
    AppendPoString(out, unit.identifier);
    out += "\nmsgid ";
    AppendPoString(out, unit.reference);
    out += "\nmsgstr ";
    AppendPoString(out, unit.translation);
    out += '\n';
    return true;
}

void PoWriter::End(std::string&)
{}

std::string PoHeaderField(std::string_view header, std::string_view field)
{
    for (std::size_t start = 0; start < header.size();) {
        std::size_t end = header.find('\n', start);
        if (end == std::string_view::npos)
            end = header.size();
        const std::string_view line = header.substr(start, end - start);
        const std::size_t colon = line.find(':');
        // The line is cut at its first colon, so a value may hold more of them. The first field of
        // that name wins, and a line without a colon is passed over.
        if (colon != std::string_view::npos && EqualsNoCase(TrimBlanks(line.substr(0, colon)), field))
            return std::string(TrimBlanks(line.substr(colon + 1)));
        start = end + 1;
    }
    return {};
}

bool ReadPo(std::string_view bytes, TranslationFile& file, std::string* error)
{
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    GettextReport report;
    const PoFile po = ReadWithGettext(bytes, report, error);
    // Taken from the same bytes gettext parsed, so that index n here is the n-th entry that is not
    // obsolete.
    const std::vector<std::size_t> entryLines = EntryLines(bytes);
    // A recorded error refuses the file even when gettext still returned one. A duplicate needs
    // that returned file to find its first entry; without it, gettext's own wording is used.
    if (!report.firstError.empty())
        return fail(report.duplicate && po ? DuplicateReason(po.get(), report, entryLines) : report.firstError);
    if (!po)
        return false;

    // `file` is untouched until the parse has succeeded. A failure after this point can leave it
    // partly filled, so its content counts just when the result is true.
    file.format = Format::Po;
    file.languages = {};
    file.units.clear();
    ToUtf8 converter;
    std::string charset;
    std::string converted;
    // Every text as UTF-8: converted from the header's charset, or checked to be UTF-8 already.
    const auto utf8 = [&](const char* text, std::size_t line, std::string& out) {
        const std::string_view raw = text ? text : "";
        if (converter.open()) {
            if (converter.Convert(raw, out))
                return true;
            return fail(Where({line, 0}, false) + ": the text is not valid " + charset);
        }
        const std::string notUtf8 = NonUtf8Reason(raw);
        // NonUtf8Reason gives a position within this one text, which would mislead in a message
        // about the file. Everything up to its first ": " is cut off and the entry's line stands
        // in its place.
        if (!notUtf8.empty())
            return fail("line " + std::to_string(line) + ": the text is not UTF-8 (" +
                        notUtf8.substr(notUtf8.find(": ") + 2) + ")");
        out.assign(raw);
        return true;
    };

    std::size_t index = 0;
    bool headerSeen = false;
    const PoIterator entries(po_message_iterator(po.get(), nullptr));
    while (po_message_t message = po_next_message(entries.get())) {
        if (po_message_is_obsolete(message))
            continue;
        // The index moves on for the header too, as its msgid also has a place in `entryLines`;
        // obsolete messages were skipped before it, as they have none.
        const std::size_t line = index < entryLines.size() ? entryLines[index] : 0;
        ++index;
        // The header is the entry with an empty msgid and no msgctxt; an empty msgid with a
        // msgctxt is an ordinary entry.
        if (!headerSeen && !po_message_msgctxt(message) && Text(po_message_msgid(message)).empty()) {
            headerSeen = true;
            const std::string header = Text(po_message_msgstr(message));
            charset = CharsetOf(header);
            // Must come before the first call of `utf8`: the header's own fields, such as a folder
            // name, may need converting as well.
            if (!IsUtf8Name(charset) && !converter.Open(charset))
                return fail(Where({line, 0}, false) + ": the charset \"" + charset +
                            "\" of the file cannot be converted to UTF-8 on this system; save the file as UTF-8");
            std::string fields;
            if (!utf8(header.c_str(), line, fields))
                return false;
            file.languages.languageTag = PoHeaderField(fields, "Language");
            file.languages.languageFolder = PoHeaderField(fields, kPoFolderField);
            file.languages.referenceFolder = PoHeaderField(fields, kPoReferenceFolderField);
            continue;
        }
        if (po_message_msgid_plural(message))
            return fail(Where({line, 0}, false) + ": the entry has plural forms (msgid_plural), which a string table "
                                                  "cannot hold");
        ReadUnit unit;
        unit.line = line;
        // Decoded from its location first and converted afterwards, because "%XX" stands for a
        // byte in the file's charset, not for a character.
        const std::string identifier = IdentifierOf(message);
        if (!utf8(identifier.c_str(), line, unit.identifier) ||
            !utf8(po_message_msgid(message), line, unit.reference) ||
            !utf8(po_message_msgstr(message), line, unit.translation) ||
            !utf8(CommentOf(po_message_extracted_comments(message)).c_str(), line, unit.comment))
            return false;
        if (unit.identifier.empty())
            return fail(Where({line, 0}, false) + ": the entry names no identifier (no msgctxt, no \"#:\" line)");
        unit.unfinished = po_message_is_fuzzy(message) != 0;
        file.units.push_back(std::move(unit));
    }
    return true;
}

}  // namespace exchange
