#include "cli/help.h"

#include "res/version.h"

namespace cli {

// Nothing is filled in at run time, so a new command or option shows up only once its lines are
// typed in here. Some words have a second home: new, same and different are also what
// DiffStatusName returns, and skip, overwrite and ask what ModeName returns, where Prompt is spelt
// ask. A word renamed there has to be renamed here by hand, or the help and the reports stop
// agreeing. The check entry holds %s and %5.2f, so the result must be printed as data: used as a
// printf format, it would read arguments that were not passed.
std::string HelpText()
{
    // A raw literal keeps its text as typed: quotes need no escape, and the \n, \t and \r in the
    // escapes entry reach the user as a backslash and a letter. The indentation is output too and
    // must not be made to follow the code's own. The text starts right behind the opening
    // parenthesis, since a line break there would print a blank line, and the closing one stands
    // on its own line, so the text ends with a newline. A closing parenthesis followed directly by
    // a double quote would end the literal early; text with that pair needs a delimiter at both
    // ends.
    return R"(Usage: vellomar-cli COMMAND [OPTIONS] ...

Compares string entries of two projects and copies them from one project's string tables
("String Tables/Default.shl" and "String Tables/<language>/value.shl") into another's, by the
same rules as the ">>" button of the Vellomar dialog. DIR, SOURCE and TARGET are project folders
(the folders that hold the .ipr files).

Commands:
  languages DIR                  the language folders of DIR, the default one marked
  list DIR [--language L]        the identifiers of DIR in entry order, one a line
  show DIR [--language L] ID...  each identifier with its comment and its text
  diff SOURCE TARGET [LANGUAGES | --all-languages] [ID...]
                                 each source identifier (all, or those named) against the
                                 target: new, same, or different (with both texts)
  copy SOURCE TARGET [LANGUAGES | --all-languages] [--mode skip|overwrite|ask] [--dry-run]
       [--yes] [--no-undo] (ID... | --all | --ids-from FILE)
                                 copies the identifiers, in the source's entry order, with their
                                 comments and texts; all of it is written, or none of it,
                                 even when the run is killed (the next command that opens the
                                 target completes or undoes it); what it replaces is kept for
                                 undo (see undo) unless --no-undo is given
  check DIR [--language L] [--reference L] [--only KINDS] [--ignore KINDS] [--with KINDS]
       [--ignore-from FILE]
                                 what is wrong in DIR's string tables (all its languages, or
                                 L), one finding a line: its kind, identifier, language and
                                 where, then a summary. The files' kinds: after-gap (listed past
                                 a missing entry number, so not shown), listed-twice, no-text
                                 (missing or empty in a language), unlisted-text (a text for an
                                 identifier not listed), unstorable (a name the files cannot
                                 hold: "=", a leading "[", blanks around it...), mixed-encoding
                                 (UTF-8 beside other non-ASCII bytes in one file), unreadable.
                                 A translation's kinds, each text judged against the reference
                                 language's: placeholders (format arguments %s, %5.2f, %1,
                                 %1!s!, {0} and properties [Name], [%TEMP], [#file] missing or
                                 extra; printf ones also out of order), accelerator (one "&"
                                 on one side only; "&&" is an ampersand), blanks (leading or
                                 trailing blanks differ as read: only quotes keep them),
                                 escapes (the counts of \n, \t, \r), punctuation (an end ":",
                                 "...", "?" or "!" lost; a full stop is not judged), too-long
                                 (a text or comment over 4095, an identifier over 259: bytes
                                 of an 8-bit file, UTF-16 units of a marked one; the reference
                                 too), untranslated (the same text, holding a letter; looked
                                 for only when --with or --only names it)
  journal DIR [--discard]        the journal an interrupted copy left in DIR, shown without doing
                                 anything of it: its direction, each record, and whether it is
                                 ours and can be completed; --discard removes one that is not
                                 ours, damaged, or cannot be completed
  export DIR (--language L | --all-languages -o DIR2) --format xliff|po|csv
       [--reference LANG] [--only missing|changed|all] [-o FILE] [--bom] [ID... | --ids-from FILE]
                                 the texts of L for translators, one unit per identifier in
                                 entry order: the identifier, its comment, the reference
                                 language's text and L's text where it has one; --only missing
                                 (the default) takes the identifiers with no text in L, changed
                                 also those whose reference text changed since L's last import,
                                 all every one; written to FILE (atomically), else to standard
                                 output; --all-languages writes one file per language but the
                                 reference into DIR2, named after the language folder
  import DIR FILE... [--language L] [--reference LANG] [--mode skip|overwrite|ask] [--dry-run]
       [--no-undo]
                                 the translations in each FILE (XLIFF, PO or CSV, told by its
                                 content) into DIR's value.shl of its language (--language, else
                                 the folder the file names, else its language tag), all files in
                                 one transaction, through the same engine and modes as copy: a
                                 missing text is written, a differing one kept (skip), replaced
                                 (overwrite) or asked about (ask); never an identifier, a comment
                                 or Default.shl; left out and listed: identifiers DIR does not
                                 list, empty translations, fuzzy PO entries and XLIFF targets in
                                 state new or needs-translation, and translations whose reference
                                 text has changed since the export ("reference changed since
                                 export"); records what the texts were made from in
                                 "String Tables/.vellomar-imports" for export --only changed;
                                 kept for undo like a copy
  undo DIR [--dry-run]           puts back the files of the last copy (or import) into DIR that
                                 is kept for undo (the one before it on the next call), as one
                                 transaction that a kill leaves done or not done; refused when a
                                 file of that copy has changed since; then says what each
                                 identifier had
  history DIR [--clear]          the copies (and imports) into DIR kept for undo, newest first:
                                 when, by what and from what each was made, its languages and
                                 counts, and whether it can still be undone; --clear removes
                                 them all

Options:
  --language L                   the language folder on both sides
  --source-language L, --target-language L
                                 the language folder of each side; a side without one takes its
                                 default language: "0009-English" if it has it, else its first
  --all-languages                every language folder both projects have (same name, else the
                                 one name equal in other letter case), each identifier decided
                                 once and carried in all of them (never where the source has no
                                 text); languages only one project has are listed and left
                                 alone; no languages question is asked
  --mode skip                    leave identifiers the target already lists alone (the default)
  --mode overwrite               rewrite their comments and texts
  --mode ask                     ask about each one whose text differs (with --all-languages:
                                 in any language, each such language shown): y or yes
                                 (overwrite it), n or no (keep it), a or all (overwrite it and
                                 the rest), d or none (keep it and the rest), q or quit (write
                                 nothing); ? lists them; the questions go to standard error, the
                                 answers come from the terminal, or one a line from standard
                                 input when it is not a terminal (its end means quit)
  --dry-run                      print what copy, import or undo would do; ask nothing, write
                                 nothing
  --yes                          copy between different languages without asking
  --no-undo                      copy, import: keep nothing for undo
  --all                          every source identifier
  --ids-from FILE                the identifiers in FILE, one a line ("-": standard input);
                                 blank lines are skipped; blanks around a name, a CR before
                                 the line break and a UTF-8 byte-order mark are dropped; a
                                 line holding a NUL byte or longer than 64 KiB is refused
  --format xliff|po|csv          export: XLIFF 1.2, GNU gettext PO, or CSV (RFC 4180, UTF-8)
  --reference LANG               the language the others are judged against (check) or
                                 translated from (export, import); without it "0009-English"
                                 (in any letter case), which export and import then need, and
                                 check too in a project of more than one language
  --only KIND[,KIND...]          check: look for these kinds only
  --ignore KIND[,KIND...]        check: leave these kinds out
  --with KIND[,KIND...]          check: look for these as well as the default ones
  --ignore-from FILE             check: leave out the findings FILE names as intended, one a
                                 line: "IDENTIFIER KIND", or "IDENTIFIER *" for every kind
                                 ("-": standard input; "#" begins a comment line)
  --bom                          export --format csv: begin with a UTF-8 byte-order mark, which
                                 spreadsheets need to read the file as UTF-8
  -o FILE, --output FILE         export: the file to write (a folder with --all-languages)
  --clear                        history: remove every copy kept for undo
  --json                         one JSON document on standard output instead of text
  --wait SECONDS                 how long to wait for a project another copy is changing
                                 before giving up with status 12 (default 5; 0 gives up at
                                 once; a fraction such as 0.5 may be given)
  --follow-links                 write through symbolic links that lead out of the project
                                 folder or to nothing (refused without it: a project from
                                 someone else must not make a copy write elsewhere), and
                                 complete an interrupted copy that was written so; reads
                                 follow such links without it
  -h, --help                     this text
  --version                      the version

When the two languages differ, copy first asks whether to proceed; without a terminal to ask on
it refuses unless --yes is given. Identifiers are taken in the source's entry order, whatever
order they are named in; they match without regard to letter case, and as "list" prints them
(texts that are not UTF-8 are shown, and may be named, in their Windows-1252 reading). Between
a UTF-16 (or marked UTF-8) file and an 8-bit one, copy and diff carry characters, not bytes: an
8-bit file is written in Windows-1252, or in UTF-8 when its text is UTF-8, and a character it
cannot hold is refused, nothing written. Errors go to standard error as one line; with --json,
standard output then stays empty.

Exit status:
  0   done
  1   an internal error
  2   bad command line, nothing selected, an answer that was not understood, journal
      --discard of a journal that is ours and can be completed, or export from a project
      without "0009-English" and no --reference
  3   no such folder, no "String Tables" folder, no such language, neither file present, or
      (with --all-languages) no language folder the two projects share
  4   an identifier the source does not list
  5   a file could not be read (or did not fit in memory, or copy's source or the reference
      language of export or import has no "value.shl"), an interrupted copy into the project
      could not be completed (a read-only medium, a damaged journal), copy's target holds a
      journal that is not ours (see journal), an identifier file holds a NUL byte or a line
      over 64 KiB, or a translation file to import is not well-formed, not UTF-8, or gives an
      identifier twice (the message names the line)
  6   a file could not be written; nothing was written
  7   the target changed on disk while copy ran; nothing was written
  8   quit, or no to the languages question; nothing was written
  9   the languages differ, with no terminal to ask and no --yes; nothing was written
  10  a target file could not be written and another, already replaced, could not be put
      back: check the target files (the next command that opens the project puts them back)
  11  standard output could not be written; the message says whether copy wrote the files
  12  the project is being changed by another copy (its lock stayed taken for the whole
      --wait, 5 seconds unless given); nothing was read or written: try again
  13  check found something wrong in the string tables
  14  undo: a file of the copy to undo has changed since it was made (by another copy, an
      editor, a checkout); nothing was written
  15  undo: nothing to undo (no copy into the project is kept: copies made by earlier
      versions, or with history --clear since, keep none)
)";
}

// As GNU tools print it: the name and version, the copyright, the licence and what it grants.
std::string VersionText()
{
    // The first line carries the program's name, then the version at its end. By the GNU
    // convention scripts take the version as what follows the last space of this line, so a word
    // added after it, such as a build note, would be read as the version. Wrapping the constant in
    // std::string makes the joining work whether it is a character array or a string view, because
    // a bare literal cannot be added to either of those.
    std::string text = "vellomar-cli " + std::string(res::kVersion) + "\n";
    text += "Copyright (C) " + std::string(res::kCopyright) + "\n";
    // The licence is named twice, once by the constant before the colon and once in the fixed text
    // after it, which gives the full name and web address. A change of kLicence alone would leave
    // the line contradicting itself, so both halves have to change together, and the next two
    // lines have to be checked against the new licence as well.
    text += "License " + std::string(res::kLicence) + ": the MIT License <https://opensource.org/license/mit>.\n";
    // Sums up what the licence named above grants. The sentence is fixed and does not depend on
    // kLicence, so it stays true only while that licence lets everyone change and redistribute the
    // program, as the MIT License does.
    text += "This is free software: you are free to change and redistribute it.\n";
    // The disclaimer matches the MIT License, which gives the software as is. The limit to what
    // the law permits belongs to the sentence, since some places do not let a warranty be excluded
    // entirely.
    text += "There is NO WARRANTY, to the extent permitted by law.\n";
    // Five lines, each ended by its own newline, the last included. A caller that adds a line
    // break of its own would print a blank line after the text, just as with HelpText.
    return text;
}

}  // namespace cli
