// What a translation file holds, whatever its format: its languages and one unit per identifier
// (the identifier, its comment, the reference-language text, and the translation). Every text
// here is UTF-8; the project's own bytes are turned into it by the export and back by the import.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

enum class Format { Xliff, Po, Csv };

// "xliff", "po", "csv": the names --format takes.
std::string_view FormatName(Format format);
std::optional<Format> FormatNamed(std::string_view name);
// "XLIFF", "PO", "CSV", for messages.
std::string_view FormatTitle(Format format);
// "xlf", "po", "csv": the extension of a file written for one language.
std::string_view FormatExtension(Format format);

// The two languages of a file: the folder names where it carries them (empty where it does not)
// and their BCP 47 tags (or what the file gives in their place; empty where it gives nothing).
struct FileLanguages {
    std::string referenceFolder;
    std::string referenceTag;
    std::string languageFolder;
    std::string languageTag;
};

// What the export writes before the units.
struct ExportHeader {
    std::string projectName;  // the project folder's name
    FileLanguages languages;
    std::string generator;  // "vellomar-cli <version>"
};

// One unit as the export hands it to a writer; the views are valid during the call only.
struct ExportUnit {
    std::string_view identifier;
    std::string_view comment;
    std::string_view reference;
    std::string_view translation;  // empty when the language has no text
};

// One unit as read from a file.
struct ReadUnit {
    std::string identifier;
    std::string comment;
    std::string reference;    // XLIFF <source>, PO msgid, the CSV reference column
    std::string translation;  // XLIFF <target>, PO msgstr, the CSV language column
    bool unfinished = false;  // a PO entry marked fuzzy, an XLIFF target in state new or
                              // needs-translation: not to be imported whatever it holds
    std::size_t line = 0;     // where the unit begins in the file (1 for the first line)
};

struct TranslationFile {
    Format format = Format::Xliff;
    FileLanguages languages;
    std::vector<ReadUnit> units;  // in file order, each identifier once
};

}  // namespace exchange
