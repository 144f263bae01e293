/*
 * Turns units into an XLIFF document, and such documents back into units and languages. Writing
 * appends text directly: Begin opens the elements down to the body, Unit adds one entry, and End
 * closes what Begin opened, so they must be called in that order. Reading checks the encoding,
 * parses the whole text with pugixml, then walks the file elements while UnitReader appends to the
 * caller's TranslationFile. Elements are matched by local name, so a document may put a namespace
 * prefix on them. Offsets from pugixml are shifted by the length of a byte-order mark before they
 * become lines and columns.
 */
#include "exchange/xliff_format.h"

#include <pugixml.hpp>

#include "exchange/po_format.h"
#include "exchange/text_position.h"

namespace exchange {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";

// Text content escaped; in an attribute also the quote and the tab, which attribute-value
// normalization would otherwise turn into a space.
void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    // Start of the run not yet copied; runs go out whole, between entities. For "a<b" the loop
    // appends "a" and the entity and sets plain to 2, and the append after the loop adds "b".
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = attribute ? "&quot;" : "";
            break;
        case '\t':
            entity = attribute ? "&#9;" : "";
            break;
        // Line ends are written as references because a parser changes raw ones: a CR is read back
        // as LF, and inside an attribute an LF becomes a space.
        case '\n':
            entity = "&#10;";
            break;
        case '\r':
            entity = "&#13;";
            break;
        default:
            break;
        }
        // An empty entity means the character stays as it is, as part of the current run.
        if (entity.empty())
            continue;
        out.append(text, plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value, true);
    out += '"';
}

// "" when XML 1.0 can carry every character of the UTF-8 `text`; else the first that it cannot.
std::string UnfitForXml(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The two hex digits come from the high and low half of the byte: 0x1B gives "U+001B".
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return std::string("U+00") + kDigits[c >> 4] + kDigits[c & 0xF];
        // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return static_cast<unsigned char>(text[i + 2]) == 0xBE ? "U+FFFE" : "U+FFFF";
    }
    return {};
}

// Cuts a namespace prefix off, so "x:file" and "file" both give "file". The namespace the prefix
// stands for is not looked at.
std::string_view LocalName(const char* name)
{
    const std::string_view full(name);
    const std::size_t colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// Looks at direct children only and takes the first match. When there is none the result is a null
// node, which pugixml lets callers query: it has no children and its attributes read as "".
pugi::xml_node Child(pugi::xml_node parent, std::string_view localName)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && LocalName(child.name()) == localName)
            return child;
    return {};
}

// The text of an element and of every element inside it (inline markup keeps its words).
void AppendText(pugi::xml_node node, std::string& out)
{
    // Goes in document order, so words before, inside and after inline markup keep their sequence.
    // Comments and processing instructions add nothing.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, out);
    }
}

std::string TextOf(pugi::xml_node node)
{
    std::string text;
    AppendText(node, text);
    return text;
}

// The prefix bound to our namespace on `node` or above it, "" when none is.
std::string OurPrefix(pugi::xml_node node)
{
    // The search climbs from the node to the root, so the nearest declaration wins. A default
    // "xmlns" does not count, because an attribute without a prefix belongs to no namespace.
    for (; node; node = node.parent())
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const std::string_view name(attribute.name());
            if (name.starts_with("xmlns:") && attribute.value() == kVellomarNamespace)
                return std::string(name.substr(6));
        }
    return {};
}

// The location a po-reference context group holds: its source file, and ":" and the line
// number where it has one (po2xliff splits "#: name:12" in two).
std::string PoLocation(pugi::xml_node unit)
{
    // The first group that names a source file decides; a group without one is passed over. Text
    // nodes have an empty name in pugixml, so the name test skips them too.
    for (pugi::xml_node group = unit.first_child(); group; group = group.next_sibling()) {
        if (LocalName(group.name()) != "context-group" ||
            std::string_view(group.attribute("name").value()) != "po-reference")
            continue;
        std::string file;
        std::string line;
        for (pugi::xml_node context = group.first_child(); context; context = context.next_sibling()) {
            if (LocalName(context.name()) != "context")
                continue;
            const std::string_view type = context.attribute("context-type").value();
            if (type == "sourcefile")
                file = TextOf(context);
            else if (type == "linenumber")
                line = TextOf(context);
        }
        if (!file.empty())
            return line.empty() ? file : file + ":" + line;
    }
    return {};
}

// Fills only the fields that are still empty, so what the attributes of the file element gave
// takes precedence over the PO header.
void TakeHeaderLanguages(std::string_view header, FileLanguages& languages)
{
    if (languages.languageFolder.empty())
        languages.languageFolder = PoHeaderField(header, kPoFolderField);
    if (languages.referenceFolder.empty())
        languages.referenceFolder = PoHeaderField(header, kPoReferenceFolderField);
    if (languages.languageTag.empty())
        languages.languageTag = PoHeaderField(header, "Language");
}

struct UnitReader {
    // Held by reference, like file below: both must outlive the reader.
    const LineIndex& lines;
    std::size_t start;  // of the text pugixml parsed, within the bytes lines index
    TranslationFile& file;

    void Read(pugi::xml_node unit)
    {
        const pugi::xml_node source = Child(unit, "source");
        const pugi::xml_node target = Child(unit, "target");
        // A header unit never reaches file.units. Its fields are read from the target where there
        // is one, else from the source.
        if (std::string_view(unit.attribute("restype").value()) == "x-gettext-domain-header") {
            TakeHeaderLanguages(TextOf(target ? target : source), file.languages);
            return;
        }
        ReadUnit read;
        // The parser's offset counts from the text after the byte-order mark, while lines indexes
        // all the bytes, so start has to be added.
        read.line = lines.LineOf(start + static_cast<std::size_t>(unit.offset_debug()));
        read.identifier = unit.attribute("resname").value();
        // Each fallback applies only while the identifier is empty. If the id is empty too, the
        // unit is still added, and CheckIdentifiers refuses it later with its line.
        if (read.identifier.empty())
            read.identifier = PoLocation(unit);
        if (read.identifier.empty())
            read.identifier = unit.attribute("id").value();
        read.reference = TextOf(source);
        // Without a target the translation and the unfinished mark keep their defaults. A target
        // with no state attribute reads as "" and so counts as finished.
        if (target) {
            read.translation = TextOf(target);
            const std::string_view state = target.attribute("state").value();
            read.unfinished = state == "new" || state == "needs-translation";
        }
        // Only the first note is taken.
        if (const pugi::xml_node note = Child(unit, "note"))
            read.comment = TextOf(note);
        file.units.push_back(std::move(read));
    }

    // Units stand in <body>, or in <group>s inside it, at any depth.
    void ReadAll(pugi::xml_node parent)
    {
        // Recursion through groups keeps the units in document order. Other elements are not
        // entered, so a unit nested in one of them is not read.
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string_view name = LocalName(child.name());
            if (name == "trans-unit")
                Read(child);
            else if (name == "group")
                ReadAll(child);
        }
    }
};

}  // namespace

// Leaves the file and body elements open for the units that follow. The vellomar prefix is
// declared on the root, where OurPrefix finds it when the document is read back.
void XliffWriter::Begin(const ExportHeader& header, std::string& out)
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\"";
    AppendAttribute(out, "xmlns", kXliffNamespace);
    AppendAttribute(out, "xmlns:vellomar", kVellomarNamespace);
    out += ">\n  <file";
    AppendAttribute(out, "original", header.projectName);
    AppendAttribute(out, "source-language", header.languages.referenceTag);
    AppendAttribute(out, "target-language", header.languages.languageTag);
    AppendAttribute(out, "datatype", "plaintext");
    AppendAttribute(out, "tool-id", "vellomar-cli");
    AppendAttribute(out, "vellomar:source-folder", header.languages.referenceFolder);
    AppendAttribute(out, "vellomar:target-folder", header.languages.languageFolder);
    out += ">\n    <header>\n      <tool tool-id=\"vellomar-cli\" tool-name=\"vellomar-cli\"";
    // The part after the first space: "tool 1.2" gives "1.2". With no space, find returns npos,
    // npos + 1 wraps to 0, and the whole string is used.
    AppendAttribute(out, "tool-version", header.generator.substr(header.generator.find(' ') + 1));
    out += "/>\n    </header>\n    <body>\n";
}

bool XliffWriter::Unit(const ExportUnit& unit, std::string& out, std::string* why)
{
    // All four texts are checked before anything is appended, so a refused unit leaves out
    // unchanged and the document can go on with the next one.
    for (const std::string_view text : {unit.identifier, unit.comment, unit.reference, unit.translation}) {
        const std::string unfit = UnfitForXml(text);
        if (!unfit.empty()) {
            if (why)
                *why = "it holds the character " + unfit + ", which XML cannot carry";
            return false;
        }
    }
    out += "      <trans-unit";
    // The identifier goes into both attributes; resname is the one UnitReader tries first.
    AppendAttribute(out, "id", unit.identifier);
    AppendAttribute(out, "resname", unit.identifier);
    // Tells other tools that the white space in the texts is significant.
    out += " xml:space=\"preserve\"";
    // A text the project has is what it ships: approved, so that tools take it as translated.
    if (!unit.translation.empty())
        out += " approved=\"yes\"";
    out += ">\n        <source>";
    AppendEscaped(out, unit.reference, false);
    // UnitReader takes this state as unfinished, so an untranslated unit comes back as one.
    if (unit.translation.empty()) {
        out += "</source>\n        <target state=\"needs-translation\"></target>\n";
    } else {
        out += "</source>\n        <target state=\"translated\">";
        AppendEscaped(out, unit.translation, false);
        out += "</target>\n";
    }
    if (!unit.comment.empty()) {
        out += "        <note>";
        AppendEscaped(out, unit.comment, false);
        out += "</note>\n";
    }
    out += "      </trans-unit>\n";
    return true;
}

void XliffWriter::End(std::string& out)
{
    out += "    </body>\n  </file>\n</xliff>\n";
}

bool ReadXliff(std::string_view bytes, TranslationFile& file, std::string* error)
{
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const std::string notUtf8 = NonUtf8Reason(bytes);
    if (!notUtf8.empty())
        return fail(notUtf8);
    // Length of the byte-order mark, which is kept out of the parsed text.
    const std::size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::string_view text = bytes.substr(start);
    pugi::xml_document document;
    // parse_ws_pcdata keeps text that is only white space; without it a source of a single space
    // would be read back as "". The encoding is fixed to UTF-8 because the bytes were just checked
    // as such.
    const pugi::xml_parse_result parsed = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration,
        pugi::encoding_utf8);
    if (!parsed)
        return fail(Where(PositionOf(bytes, start + static_cast<std::size_t>(parsed.offset))) +
                    ": not well-formed XML (" + parsed.description() + ")");
    const pugi::xml_node root = document.document_element();
    if (LocalName(root.name()) != "xliff")
        return fail(Where(PositionOf(bytes, start + static_cast<std::size_t>(root.offset_debug()))) +
                    ": the document is no XLIFF (its root element is <" + root.name() + ">, not <xliff>)");

    // The caller's file is first changed here: a failure above leaves it as it was, while one
    // below can leave languages and units already read.
    file.format = Format::Xliff;
    file.languages = {};
    file.units.clear();
    // Built over all the bytes, mark included, to match the shifted offsets.
    const LineIndex lines(bytes);
    UnitReader reader{lines, start, file};
    bool first = true;
    FileLanguages firstFile;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || LocalName(node.name()) != "file")
            continue;
        const std::string prefix = OurPrefix(node);
        FileLanguages languages;
        languages.referenceTag = node.attribute("source-language").value();
        languages.languageTag = node.attribute("target-language").value();
        // With no prefix bound to our namespace the folders stay empty, and a PO header unit may
        // still supply them.
        if (!prefix.empty()) {
            languages.referenceFolder = node.attribute((prefix + ":source-folder").c_str()).value();
            languages.languageFolder = node.attribute((prefix + ":target-folder").c_str()).value();
        }
        // Compared with firstFile, not file.languages, because a header unit may have filled
        // fields of the latter since. If the folder came only from such a header, a second file
        // element without the attribute would otherwise be refused. Differing source languages
        // pass, and the first ones stand.
        if (!first &&
            (languages.languageTag != firstFile.languageTag || languages.languageFolder != firstFile.languageFolder))
            return fail(Where(PositionOf(bytes, start + static_cast<std::size_t>(node.offset_debug()))) +
                        ": a second <file> for another language; import one language a file");
        // Must come before ReadAll, whose header units fill only what is empty here.
        if (first)
            file.languages = firstFile = languages;
        first = false;
        // A file element without a body gives a null node, and ReadAll then adds nothing.
        reader.ReadAll(Child(node, "body"));
    }
    // Still true only if the loop met no file element; one that holds no units is accepted.
    if (first)
        return fail("the XLIFF document holds no <file>");
    return true;
}

}  // namespace exchange
