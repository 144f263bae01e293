/*
 * Holds the command line's grammar and help as constant tables of commands, options and
 * placeholders, and answers lookups on them. Commands and options meet in a bit mask: an option
 * row carries the bits of the commands that take it, and FindOption and OptionsOf test that mask.
 * For a command's help, WordsOfCommand gathers the operand and value words, a text PlaceholdersIn
 * can scan for the placeholder rows to explain. Nothing here changes at run time, so the pointers
 * and views handed out stay valid for the whole run and no call has to come before another.
 */
#include "cli/command_table.h"

#include <algorithm>
#include <array>

namespace cli {

namespace {

// Sets Help's bit and all bits below it: if Help had bit 8, (8 << 1) - 1 = 15 would cover bits 1,
// 2, 4 and 8. This holds as long as Help has the highest bit of all commands; one with a higher
// bit would be left out of this mask and of kProjectCommands, and so would lose --help, --json and
// the other options that use them.
constexpr unsigned kEveryCommand = (CommandBit(Command::Help) << 1) - 1;
// Every command over a project: all but help.
constexpr unsigned kProjectCommands = kEveryCommand & ~CommandBit(Command::Help);
// The commands whose operands begin with SOURCE and TARGET. Option rows that speak of two
// projects, such as --source-language, use this mask, so a further command of that shape gets them
// by being added here.
constexpr unsigned kTwoSides = CommandBit(Command::Diff) | CommandBit(Command::Copy);
constexpr unsigned kOneLanguage =
    CommandBit(Command::List) | CommandBit(Command::Show) | CommandBit(Command::Check) | kTwoSides;

// --- languages ---
constexpr std::array kLanguagesText{
    Paragraph{{},
              "Prints the language folders of DIR's \"String Tables\", one a line, in the order they are found. "
              "The default language, which a command takes when it is given none, is marked \"(default)\": "
              "\"0009-English\" when DIR has it, else the first."},
};
// The examples keep to two folder names throughout, old for the project read from and new for the
// one compared or changed, so "diff old new" reads as source, then target.
constexpr std::array kLanguagesExamples{
    Example{"vellomar-cli languages old", "the languages of the project in the folder old"},
};

// --- list ---
constexpr std::array kListText{
    Paragraph{{},
              "Prints the identifiers that \"String Tables/Default.shl\" lists (the keys Entry0, Entry1, ... of "
              "its section [Data]) in entry order, one a line. A name that is not UTF-8 is shown in its "
              "Windows-1252 reading, and may be given to the other commands so."},
};
// The count works because list prints one identifier a line and grep -c . counts the lines that
// are not empty.
constexpr std::array kListExamples{
    Example{"vellomar-cli list old", "every identifier of old"},
    Example{"vellomar-cli list old | grep -c .", "how many identifiers old lists"},
};

// --- show ---
constexpr std::array kShowText{
    Paragraph{{},
              "Prints each identifier named, in the project's entry order, with its comment from "
              "\"Default.shl\" and its text in the language's \"value.shl\"."},
};
// The language is given by its whole folder name, 0007-German, and as the next word after -l; the
// command's own options come after its name, as the OPTION placeholder tells.
constexpr std::array kShowExamples{
    Example{"vellomar-cli show old IDS_TITLE IDS_OK", "two identifiers in the default language"},
    Example{"vellomar-cli show -l 0007-German old IDS_TITLE", "one in German"},
};

// --- diff ---
constexpr std::array kDiffText{
    Paragraph{{},
              "Compares each identifier SOURCE lists (every one, or those named) with TARGET: \"new\" when "
              "TARGET does not list it, \"same\" when its text there is the same, \"different\" (both texts "
              "shown) when not; then the counts. Texts are compared by their characters, as copy carries "
              "them."},
    Paragraph{{},
              "With --all-languages every language both projects have is compared, and an identifier is "
              "different when it differs in any of them."},
    Paragraph{{},
              "The exit status is 0 whatever was found, unless --exit-code or --quiet is given: then it is 1 "
              "when any identifier is new or different, and 0 when all are the same."},
};
// The last example rests on the exit status: --quiet implies --exit-code, so a new or different
// identifier gives 1 and the shell runs the echo. The shell does the same for any other status but
// 0, so a failed diff also prints "differ".
constexpr std::array kDiffExamples{
    Example{"vellomar-cli diff old new", "how old's identifiers stand in new"},
    Example{"vellomar-cli diff --all-languages old new IDS_TITLE", "one identifier in every language"},
    Example{"vellomar-cli diff --quiet old new || echo differ", "whether new lacks or changes any"},
};

// --- copy ---
constexpr std::array kCopyText{
    Paragraph{{},
              "Copies the identifiers named (every one with --all, or those FILE names) from SOURCE into "
              "TARGET with their comments and texts, in the source's entry order whatever order they are "
              "named in, by the rules of the \">>\" button of the Vellomar dialog. One that TARGET lacks is "
              "appended to its list; one it lists is skipped, overwritten or asked about, as --mode says. "
              "Identifiers match without regard to letter case, and as \"list\" prints them."},
    Paragraph{{},
              "All of it is written or none of it, even when the run is killed: the next command that opens "
              "the target completes or undoes it. What the copy replaces is kept for \"vellomar-cli undo\" "
              "unless --no-undo is given."},
    Paragraph{{},
              "Without --all-languages one language is copied: --language on both sides, or --source-language "
              "and --target-language, or each side's default language. When the two differ, copy first asks "
              "whether to proceed; with no terminal to ask on it refuses unless --yes is given. The target's "
              "other languages get no text for the entries appended, and the summary names them."},
    Paragraph{{},
              "With --all-languages the texts of every language both projects have (the same name, else the "
              "one name equal in other letter case) are copied, each identifier decided once and no text "
              "written where the source has none; languages only one project has are listed and left alone, "
              "and no languages question is asked."},
    Paragraph{{},
              "Between a UTF-16 (or marked UTF-8) file and an 8-bit one, copy carries characters, not bytes: "
              "an 8-bit file is written in Windows-1252, or in UTF-8 when its text is UTF-8, and a character "
              "it cannot hold is refused, nothing written."},
    Paragraph{"--mode skip", "leaves the identifiers TARGET lists alone (the default)"},
    Paragraph{"--mode overwrite", "rewrites their comments and texts"},
    Paragraph{"--mode ask",
              "asks about each one whose text differs (with --all-languages: in any language, each "
              "such language shown). The answers: y or yes (overwrite it), n or no (keep it), a or all "
              "(overwrite it and the rest), d or none (keep it and the rest), q or quit (write nothing); ? "
              "lists them. The questions go to standard error; the answers come from the terminal, or one a "
              "line from standard input when it is not a terminal (its end means quit)."},
    Paragraph{{},
              "On a terminal, standard error shows the copy's phase and count while it runs, gone when it is "
              "done; not with --json or --quiet. An interrupt (Ctrl-C) before the copy starts writing writes "
              "nothing; one while it writes is acted on once the writing is done. Either way the message says "
              "whether the target files hold the copy, and the exit status is 130."},
};
// The first two belong together: the same copy, first as a dry run, then for real. The last one
// feeds the names through the pipe, which "-" reads as standard input; it leaves --mode at skip,
// so identifiers that new lists raise no question whose answer would have to come from that same
// input.
constexpr std::array kCopyExamples{
    Example{"vellomar-cli copy --dry-run old new --all", "what copying every identifier of old would do"},
    Example{"vellomar-cli copy old new --all", "then do it: new gets every identifier it lacks"},
    Example{"vellomar-cli copy --mode ask old new IDS_TITLE IDS_OK",
            "two identifiers, asking about each that new holds with another text"},
    Example{"vellomar-cli copy --all-languages -q old new --ids-from ids.txt",
            "those ids.txt names, in every language both have; the summary alone"},
    Example{"vellomar-cli list old | grep MENU | vellomar-cli copy old new --ids-from -",
            "those whose names hold MENU"},
};

// --- check ---
constexpr std::array kCheckText{
    Paragraph{{},
              "Reads DIR's string tables (in every language, or in LANGUAGE) and prints what is wrong in them, "
              "one finding a line: its kind, identifier, language and where; then a summary. The exit status "
              "is 13 when it found anything, 0 when not. The kinds in the files:"},
    Paragraph{"after-gap", "listed past a missing entry number, so not shown"},
    Paragraph{"listed-twice", "the same identifier listed twice"},
    Paragraph{"no-text", "no text, or an empty one, in a language"},
    Paragraph{"unlisted-text", "a text for an identifier that is not listed"},
    Paragraph{"unstorable", "a name the files cannot hold (\"=\", a leading \"[\", blanks around it...)"},
    Paragraph{"mixed-encoding", "UTF-8 beside other non-ASCII bytes in one file"},
    Paragraph{"unreadable", "a file that cannot be read"},
    Paragraph{{},
              "The kinds in a translation, each text judged against the reference language's (--reference, "
              "else \"0009-English\" in any letter case, which a project of more than one language then needs):"},
    Paragraph{"placeholders",
              "format arguments (%s, %5.2f, %1, %1!s!, {0}) or properties ([Name], [%TEMP], [#file]) missing or "
              "extra; printf ones also out of order"},
    Paragraph{"accelerator", "one \"&\" on one side only (\"&&\" is an ampersand)"},
    Paragraph{"blanks", "leading or trailing blanks differ as read (only quotes keep them)"},
    Paragraph{"escapes", "the counts of \\n, \\t and \\r differ"},
    Paragraph{"punctuation", "an end \":\", \"...\", \"?\" or \"!\" lost (a full stop is not judged)"},
    Paragraph{"too-long",
              "a text or comment over 4095, an identifier over 259 (bytes of an 8-bit file, UTF-16 units of a "
              "marked one; the reference too)"},
    Paragraph{"untranslated", "the reference's text, holding a letter; looked for only when --with or --only names it"},
};
// The last example needs --with because "untranslated" is not among the kinds looked for by
// default; --ignore-from then takes out the texts meant to be the same in both languages.
constexpr std::array kCheckExamples{
    Example{"vellomar-cli check new", "what is wrong in new, in every language"},
    Example{"vellomar-cli check --json new > findings.json", "the same as one JSON document"},
    Example{"vellomar-cli check --with untranslated --ignore-from intended.txt new",
            "also texts left in English, but not the findings intended.txt names"},
};

// --- export ---
constexpr std::array kExportText{
    Paragraph{{},
              "Writes the texts of LANGUAGE for translators, as XLIFF 1.2, GNU gettext PO or CSV (RFC 4180, "
              "UTF-8): one unit per identifier in entry order, with its comment, the reference language's text "
              "(the one translated from) and LANGUAGE's text where it has one. The reference is --reference, "
              "else \"0009-English\" in any letter case; a project with neither is refused (exit status 2)."},
    Paragraph{{},
              "The file goes to standard output, or with --output into PATH, which is replaced only once it is "
              "complete. With --all-languages every language but the reference is written into the folder PATH "
              "(made when missing), a file each, named after the language folder (0007-German.po); standard "
              "output gets a line a file, or with --json one document of them. The project is read under its "
              "shared lock and never written."},
    Paragraph{"--only missing", "the identifiers with no text in LANGUAGE (the default)"},
    Paragraph{"--only changed", "also those whose reference text has changed since LANGUAGE's last import recorded it"},
    Paragraph{"--only all", "every identifier"},
};
// The two show both meanings of -o: a file for one language, a folder with --all-languages. The
// first leaves --only at its default, missing; the second has to say "all" to get texts that are
// already translated.
constexpr std::array kExportExamples{
    Example{"vellomar-cli export -l 0007-German --format po -o de.po new",
            "the German texts new lacks, as a PO file for a translator"},
    Example{"vellomar-cli export --all-languages --format xliff --only all -o out new",
            "every language's texts, a file each in the folder out"},
};

// --- import ---
constexpr std::array kImportText{
    Paragraph{{},
              "Brings the translations in each FILE (XLIFF, PO or CSV, told by its content) into DIR's "
              "\"value.shl\" of its language: --language, else the folder the file names, else its language tag. "
              "Every file is written in one transaction, through the engine and modes of copy: a missing text is "
              "written; one that differs is kept, overwritten or asked about, as --mode says. An import never "
              "adds an identifier or a comment and never writes \"Default.shl\"."},
    Paragraph{{},
              "Left out and listed: identifiers DIR does not list, empty translations, fuzzy PO entries, XLIFF "
              "targets in state new or needs-translation, and translations whose reference text has changed "
              "since the export (\"reference changed since export\"). What each text was made from is recorded "
              "in \"String Tables/.vellomar-imports\" for export --only changed. An import that writes is kept for "
              "undo like a copy, unless --no-undo is given."},
    Paragraph{{},
              "On a terminal, standard error shows the import's phase and count while it runs; not with --json. "
              "An interrupt (Ctrl-C) is handled as copy handles it: the message says whether the language files "
              "hold the import, and the exit status is 130."},
};
constexpr std::array kImportExamples{
    Example{"vellomar-cli import --dry-run new de.po", "what importing the translations in de.po would do"},
    Example{"vellomar-cli import --mode overwrite new out/*.xliff",
            "every file in out, replacing the texts that differ"},
};

// --- journal ---
constexpr std::array kJournalText{
    Paragraph{{},
              "Shows the journal that an interrupted copy or undo left in DIR's \"String Tables\", without "
              "doing anything of it: its direction, each record and the state of its files, and whether it "
              "is ours and can be completed (any command that opens the project completes it)."},
    Paragraph{{},
              "With --discard it removes a journal that is not ours, is damaged or cannot be completed; one "
              "that can be completed is left, with exit status 2."},
};
// Looking comes first: journal alone changes nothing, while --discard removes what the first
// command would have shown.
constexpr std::array kJournalExamples{
    Example{"vellomar-cli journal new", "what an interrupted copy left in new"},
    Example{"vellomar-cli journal --discard new", "remove a journal that cannot be completed"},
};

// --- undo ---
constexpr std::array kUndoText{
    Paragraph{
        {},
        "Puts back the files of the last copy (or import) into DIR that is kept for undo (the one before it on the "
        "next call), as one transaction that a kill leaves done or not done; then says what each "
        "identifier had. It is refused when a file of that copy has changed since (exit status 14). "
        "The last 10 copies are kept, up to 1 GiB of files; copies made with --no-undo or by earlier "
        "versions keep nothing (exit status 15)."},
};
// As with copy, the dry run goes first and takes the same folder, so its report is about the very
// copy that the second command puts back, if no other copy comes between.
constexpr std::array kUndoExamples{
    Example{"vellomar-cli undo --dry-run new", "what undoing the last copy into new would put back"},
    Example{"vellomar-cli undo new", "then do it"},
};

// --- history ---
constexpr std::array kHistoryText{
    Paragraph{
        {},
        "Lists the copies (and imports) into DIR that are kept for undo, newest first: when, by what program and from "
        "what each was made, its languages and counts, and whether it can still be undone. With "
        "--clear it removes them all."},
};
constexpr std::array kHistoryExamples{
    Example{"vellomar-cli history new", "the copies into new that undo can take back"},
};

// --- help ---
constexpr std::array kHelpText{
    Paragraph{{},
              "Prints the overview of the commands, or COMMAND's synopsis, options and examples, as "
              "\"vellomar-cli COMMAND --help\" does."},
};
// Help takes a command's name where the others take a folder, which is why its row below counts no
// folder operands and has Rest::Topic.
constexpr std::array kHelpExamples{
    Example{"vellomar-cli help copy", "how to copy"},
};

// The number in a row counts the leading folder operands: 1 for DIR, 2 for SOURCE TARGET, 0 for
// help. The Rest value says what may follow them; import's FILE operands go under
// Rest::Identifiers too. The number does not cover a required ID: show has 1 although its synopsis
// asks for at least one. Capital words in the synopsis must have a row in kPlaceholders to be
// explained. Rows are handed out in this order, and a Command without a row here would get the
// first one from InfoOf.
constexpr std::array kCommands{
    CommandInfo{"languages", Command::Languages, 1, Rest::Nothing, "DIR",
                "the language folders of DIR, the default marked", kLanguagesText, kLanguagesExamples},
    CommandInfo{"list", Command::List, 1, Rest::Nothing, "DIR", "the identifiers of DIR in entry order", kListText,
                kListExamples},
    CommandInfo{"show", Command::Show, 1, Rest::Identifiers, "DIR ID...", "each identifier named, its comment and text",
                kShowText, kShowExamples},
    CommandInfo{"diff", Command::Diff, 2, Rest::Identifiers, "SOURCE TARGET [ID]...",
                "how SOURCE's identifiers stand in TARGET", kDiffText, kDiffExamples},
    CommandInfo{"copy", Command::Copy, 2, Rest::Identifiers, "SOURCE TARGET (ID... | --all | --ids-from FILE)",
                "copy identifiers, comments and texts to TARGET", kCopyText, kCopyExamples},
    CommandInfo{"check", Command::Check, 1, Rest::Nothing, "DIR", "what is wrong in DIR's string tables", kCheckText,
                kCheckExamples},
    CommandInfo{"journal", Command::Journal, 1, Rest::Nothing, "DIR", "the journal an interrupted copy left in DIR",
                kJournalText, kJournalExamples},
    CommandInfo{"export", Command::Export, 1, Rest::Identifiers, "DIR [ID]...",
                "a language's texts for translators: XLIFF, PO or CSV", kExportText, kExportExamples},
    CommandInfo{"import", Command::Import, 1, Rest::Identifiers, "DIR FILE...",
                "translations from such files into DIR, as copy writes", kImportText, kImportExamples},
    CommandInfo{"undo", Command::Undo, 1, Rest::Nothing, "DIR", "put back the files of the last copy or import",
                kUndoText, kUndoExamples},
    CommandInfo{"history", Command::History, 1, Rest::Nothing, "DIR", "the copies and imports kept for undo",
                kHistoryText, kHistoryExamples},
    CommandInfo{"help", Command::Help, 0, Rest::Topic, "[COMMAND]", "this overview, or COMMAND's help", kHelpText,
                kHelpExamples},
};

using A = Arguments;

// One option may have several rows where its meaning differs by command: --language has five.
// FindOption takes the first row that fits both name and command, so rows of one name must not
// share a command bit, or the later one is not reached. A Value row names its placeholder and
// fills the second member pointer, a Switch row sets the first and leaves the placeholder empty,
// and Help and Version rows have neither. The order here is the order OptionsOf and CommonOptions
// keep.
constexpr std::array kOptions{
    OptionInfo{"--language", 'l', OptionKind::Value, "LANGUAGE", CommandBit(Command::List) | CommandBit(Command::Show),
               nullptr, &A::language, "the language folder (default: the default language)"},
    OptionInfo{"--language", 'l', OptionKind::Value, "LANGUAGE", CommandBit(Command::Check), nullptr, &A::language,
               "check LANGUAGE alone (default: every language)"},
    OptionInfo{"--language", 'l', OptionKind::Value, "LANGUAGE", kTwoSides, nullptr, &A::language,
               "the language folder on both sides"},
    OptionInfo{"--language", 'l', OptionKind::Value, "LANGUAGE", CommandBit(Command::Export), nullptr, &A::language,
               "the language folder to export"},
    OptionInfo{"--language", 'l', OptionKind::Value, "LANGUAGE", CommandBit(Command::Import), nullptr, &A::language,
               "the language folder of every FILE (default: the one each file names)"},
    OptionInfo{"--reference", 0, OptionKind::Value, "LANGUAGE", CommandBit(Command::Check), nullptr, &A::reference,
               "the language the others are judged against (default: 0009-English in any letter case)"},
    OptionInfo{"--reference", 0, OptionKind::Value, "LANGUAGE",
               CommandBit(Command::Export) | CommandBit(Command::Import), nullptr, &A::reference,
               "the language translated from (default: 0009-English in any letter case)"},
    OptionInfo{"--only", 0, OptionKind::Value, "KINDS", CommandBit(Command::Check), nullptr, &A::only,
               "look for these kinds alone"},
    OptionInfo{"--ignore", 0, OptionKind::Value, "KINDS", CommandBit(Command::Check), nullptr, &A::ignore,
               "leave these kinds out"},
    OptionInfo{"--with", 0, OptionKind::Value, "KINDS", CommandBit(Command::Check), nullptr, &A::with,
               "look for these kinds as well as the default ones"},
    OptionInfo{"--ignore-from", 0, OptionKind::Value, "FILE", CommandBit(Command::Check), nullptr, &A::ignoreFrom,
               "leave out the findings FILE names as intended, one a line: \"IDENTIFIER KIND\", or \"IDENTIFIER *\" "
               "for every kind (\"-\": standard input; \"#\" begins a comment line)"},
    OptionInfo{"--format", 0, OptionKind::Value, "FORMAT", CommandBit(Command::Export), nullptr, &A::format,
               "xliff (XLIFF 1.2), po (GNU gettext) or csv (RFC 4180, UTF-8)"},
    OptionInfo{"--only", 0, OptionKind::Value, "WHICH", CommandBit(Command::Export), nullptr, &A::only,
               "missing (the default), changed or all: which identifiers to export"},
    OptionInfo{"--output", 'o', OptionKind::Value, "PATH", CommandBit(Command::Export), nullptr, &A::output,
               "the file to write (default: standard output); with --all-languages the folder"},
    OptionInfo{"--bom",
               0,
               OptionKind::Switch,
               {},
               CommandBit(Command::Export),
               &A::bom,
               nullptr,
               "with --format csv, begin with a UTF-8 byte-order mark, which spreadsheets need to read the file "
               "as UTF-8"},
    OptionInfo{"--source-language", 0, OptionKind::Value, "LANGUAGE", kTwoSides, nullptr, &A::sourceLanguage,
               "the source's language folder (default: its default language)"},
    OptionInfo{"--target-language", 0, OptionKind::Value, "LANGUAGE", kTwoSides, nullptr, &A::targetLanguage,
               "the target's language folder (default: its default language)"},
    OptionInfo{"--all-languages",
               0,
               OptionKind::Switch,
               {},
               kTwoSides,
               &A::allLanguages,
               nullptr,
               "every language folder both projects have, instead of one"},
    OptionInfo{"--all-languages",
               0,
               OptionKind::Switch,
               {},
               CommandBit(Command::Export),
               &A::allLanguages,
               nullptr,
               "every language but the reference, a file each into the folder --output names"},
    OptionInfo{"--mode", 0, OptionKind::Value, "MODE", CommandBit(Command::Copy), nullptr, &A::mode,
               "what to do with an identifier TARGET lists: skip (the default), overwrite or ask"},
    OptionInfo{"--mode", 0, OptionKind::Value, "MODE", CommandBit(Command::Import), nullptr, &A::mode,
               "what to do with a text DIR holds that differs: skip (keep it, the default), overwrite or ask"},
    OptionInfo{"--all",
               0,
               OptionKind::Switch,
               {},
               CommandBit(Command::Copy),
               &A::all,
               nullptr,
               "every identifier SOURCE lists"},
    OptionInfo{"--ids-from", 0, OptionKind::Value, "FILE", CommandBit(Command::Copy) | CommandBit(Command::Export),
               nullptr, &A::idsFrom,
               "the identifiers FILE names, one a line (\"-\": standard input); blank lines are skipped; "
               "blanks around a name, a CR before the line break and a UTF-8 byte-order mark are dropped; a "
               "line holding a NUL byte or longer than 64 KiB is refused"},
    OptionInfo{"--dry-run",
               'n',
               OptionKind::Switch,
               {},
               CommandBit(Command::Copy),
               &A::dryRun,
               nullptr,
               "print what the copy would do; ask nothing, write nothing"},
    OptionInfo{"--dry-run",
               'n',
               OptionKind::Switch,
               {},
               CommandBit(Command::Undo),
               &A::dryRun,
               nullptr,
               "print what undo would put back; write nothing"},
    OptionInfo{"--dry-run",
               'n',
               OptionKind::Switch,
               {},
               CommandBit(Command::Import),
               &A::dryRun,
               nullptr,
               "print what the import would do; ask nothing, write nothing"},
    OptionInfo{"--yes",
               0,
               OptionKind::Switch,
               {},
               CommandBit(Command::Copy),
               &A::yes,
               nullptr,
               "copy between different languages without asking"},
    OptionInfo{"--no-undo",
               0,
               OptionKind::Switch,
               {},
               CommandBit(Command::Copy) | CommandBit(Command::Import),
               &A::noUndo,
               nullptr,
               "keep nothing for undo"},
    OptionInfo{"--exit-code",
               0,
               OptionKind::Switch,
               {},
               CommandBit(Command::Diff),
               &A::exitCode,
               nullptr,
               "exit with status 1 when any identifier is new or different"},
    OptionInfo{"--quiet",
               'q',
               OptionKind::Switch,
               {},
               CommandBit(Command::Diff),
               &A::quiet,
               nullptr,
               "print nothing: the exit status alone says (implies --exit-code)"},
    OptionInfo{"--quiet",
               'q',
               OptionKind::Switch,
               {},
               CommandBit(Command::Copy),
               &A::quiet,
               nullptr,
               "print the summary line alone, and no progress"},
    OptionInfo{"--discard",
               0,
               OptionKind::Switch,
               {},
               CommandBit(Command::Journal),
               &A::discard,
               nullptr,
               "remove a journal that is not ours, is damaged or cannot be completed"},
    OptionInfo{"--clear",
               0,
               OptionKind::Switch,
               {},
               CommandBit(Command::History),
               &A::clear,
               nullptr,
               "remove every copy kept for undo"},
    OptionInfo{"--json",
               0,
               OptionKind::Switch,
               {},
               kProjectCommands,
               &A::json,
               nullptr,
               "one JSON document on standard output instead of text; an error leaves it empty"},
    OptionInfo{"--wait", 0, OptionKind::Value, "SECONDS", kProjectCommands, nullptr, &A::wait,
               "how long to wait for a project another copy is changing, before giving up with status 12 "
               "(default 5)"},
    OptionInfo{"--follow-links",
               0,
               OptionKind::Switch,
               {},
               kProjectCommands,
               &A::followLinks,
               nullptr,
               "write through links out of the project folder or to nothing (a project from someone else "
               "must not make a copy write elsewhere), and complete a copy written so; reads follow them without "
               "it"},
    OptionInfo{"--help",
               'h',
               OptionKind::Help,
               {},
               kEveryCommand,
               nullptr,
               nullptr,
               "print the command's help, or without one the overview"},
    OptionInfo{"--version",
               0,
               OptionKind::Version,
               {},
               kEveryCommand,
               nullptr,
               nullptr,
               "print the version, the copyright and the licence"},
};

// PlaceholdersIn compares these names with whole words made of capitals alone, two letters at
// least, so a name with a digit, an underscore or a small letter would not be found. A value word
// used in kOptions or kCommands without a row here is left out of the explanations with no error.
// The order is that of the result, whatever order the words come in.
constexpr std::array kPlaceholders{
    Placeholder{"COMMAND", "a command, such as copy (\"vellomar-cli --help\" lists them)"},
    Placeholder{"OPTION", "an option the command takes, anywhere after it: its value after \"=\" or as the next "
                          "word (--wait=5 or --wait 5), a short option's also at once (-l0007-German); -nq is -n "
                          "-q; after \"--\" every word is an operand, even one that begins with \"-\""},
    Placeholder{"DIR", "a project folder: the folder of its .ipr file and its \"String Tables\""},
    Placeholder{"SOURCE", "the project folder (of a .ipr file and its \"String Tables\") the identifiers "
                          "come from"},
    Placeholder{"TARGET", "the project folder they are compared with or copied into"},
    Placeholder{"ID", "an identifier, in any letter case, or as \"list\" prints it"},
    Placeholder{"LANGUAGE", "a language folder of \"String Tables\", such as 0009-English (in other letter case "
                            "when only one folder matches so)"},
    Placeholder{"MODE", "skip, overwrite or ask (see copy)"},
    Placeholder{"FILE", "a file: of identifiers (--ids-from) or of findings (--ignore-from), \"-\" for standard "
                        "input; or, for import, of translations"},
    Placeholder{"KINDS", "kinds of finding, as KIND[,KIND...], such as placeholders,blanks (see check)"},
    Placeholder{"FORMAT", "xliff, po or csv"},
    Placeholder{"WHICH", "missing, changed or all (see export)"},
    Placeholder{"PATH", "a file, or with --all-languages a folder, to write"},
    Placeholder{"SECONDS", "seconds from 0 to 86400, such as 5 or 0.5 (0: give up at once)"},
};

}  // namespace

// The span refers to the table itself, not to a copy, so its rows have the same addresses as those
// FindCommand returns, and a caller may keep either.
std::span<const CommandInfo> Commands()
{
    return kCommands;
}

// Hands out every row, so an option with different meanings appears several times; a caller that
// wants one row for each name as a command sees it needs OptionsOf.
std::span<const OptionInfo> Options()
{
    return kOptions;
}

// The whole table, including words a given command does not use; PlaceholdersIn narrows it to
// those found in a text.
std::span<const Placeholder> Placeholders()
{
    return kPlaceholders;
}

// The match is exact and minds letter case: "copy" is found, "Copy" and "cop" are not, and an
// unknown or empty name gives null, which the caller has to check.
const CommandInfo* FindCommand(std::string_view name)
{
    // The loop variable has to be a reference: its address is returned, and that of a copy would
    // be dead once the loop ends.
    for (const auto& command : kCommands)
        if (command.name == name)
            return &command;
    return nullptr;
}

// The views point at the literal names in the table, so they outlive the vector. They come in
// table order, not sorted.
std::vector<std::string_view> CommandNames()
{
    std::vector<std::string_view> names;
    for (const auto& command : kCommands)
        names.push_back(command.name);
    return names;
}

// The way back from a Command value to its row. It returns a reference, so unlike with FindCommand
// there is no null to check.
const CommandInfo& InfoOf(Command command)
{
    for (const auto& info : kCommands)
        if (info.command == command)
            return info;
    // A reference has to refer to something, so a command with no row would get that of languages.
    // With a row for every Command this line is not reached; a new enumerator therefore needs its
    // row in kCommands at the same time.
    return kCommands.front();
}

namespace {

// Takes an option in its long or its short spelling: the --language rows answer to "--language"
// and to "-l". The word must already be parted from any value or neighbour: "--wait=5",
// "-l0007-German" and "-nq" match nothing here.
bool Names(const OptionInfo& option, std::string_view name)
{
    // A short name of 0 means there is none, and testing it first keeps the 0 from being compared
    // as if it were a character. The size test keeps name[0] and name[1] within the word.
    return option.name == name ||
           (option.shortName != 0 && name.size() == 2 && name[0] == '-' && name[1] == option.shortName);
}

}  // namespace

// Resolves an option as one command understands it. For "-n" and Undo the copy row matches by name
// but lacks the Undo bit, so the search goes on to the undo row with its own help text. Null means
// that this command does not take the option, even if another one does.
const OptionInfo* FindOption(std::string_view name, Command command)
{
    // The name alone is not enough to stop at: "-q" has a diff row and a copy row, and both set
    // the same member but tell the user different things.
    for (const auto& option : kOptions)
        if (Names(option, name) && (option.commands & CommandBit(command)))
            return &option;
    return nullptr;
}

// Looks at the name without regard to the command. A row from here where FindOption gave null
// means that the option exists but belongs to other commands; null from both means that no command
// knows it.
const OptionInfo* FindAnyOption(std::string_view name)
{
    // The first row of the name wins, so for "--dry-run" it is copy's. Its kind holds for the
    // other rows of that name as well, but its command mask and help text speak for that row
    // alone.
    for (const auto& option : kOptions)
        if (Names(option, name))
            return &option;
    return nullptr;
}

// Collects the rows a command takes, shared ones such as --json and --help included. Since rows of
// one name have separate masks, no option comes twice: Import gets its own --language row and not
// the four others.
std::vector<const OptionInfo*> OptionsOf(Command command)
{
    std::vector<const OptionInfo*> options;
    // Walks the rows by reference, as the pointers stored must lead into the table and not to a
    // loop copy.
    for (const auto& option : kOptions)
        if (option.commands & CommandBit(command))
            options.push_back(&option);
    return options;
}

// Finds the options that every project command takes. With the present table these are --json,
// --wait, --follow-links, --help and --version.
std::vector<const OptionInfo*> CommonOptions()
{
    std::vector<const OptionInfo*> options;
    // All project bits must be set, so the masked value is compared with the whole mask; a test
    // for any bit would let in --language, which list and show take. Help's bit is masked out
    // first, so it makes no difference whether help takes the option too.
    for (const auto& option : kOptions)
        if ((option.commands & kProjectCommands) == kProjectCommands)
            options.push_back(&option);
    return options;
}

namespace {

// A plain range test gives the same answer in every locale, and a byte above 127 is simply not a
// capital; std::isupper would need a cast first where char is signed.
bool IsCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Small letters, digits and the underscore count as part of a word so that capitals inside a
// longer name are not cut out of it: "IDS_TITLE" stays one word, and no ID or TITLE is found in
// it. Bytes of non-ASCII characters end a word.
bool IsWordCharacter(char c)
{
    return IsCapital(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Builds a text to be searched for placeholders, not one to be shown. It starts with "[OPTION]..."
// so that OPTION is explained for each command, then adds the operands and the value word of each
// option.
std::string WordsOfCommand(const CommandInfo& command)
{
    std::string words = "[OPTION]... " + std::string(command.operands);
    // A switch has an empty value and adds just a blank. For undo the text is "[OPTION]... DIR",
    // then blanks and SECONDS from --wait, then more blanks; PlaceholdersIn steps over them. The
    // blank in front also keeps two values from running together into one word.
    for (const OptionInfo* option : OptionsOf(command.command))
        words += " " + std::string(option->value);
    return words;
}

// Splits the text into words, keeps those that look like placeholders, and returns the rows they
// name. In "SOURCE TARGET [ID]..." the words are found at 0 to 6, 7 to 13 and 15 to 17, the
// brackets and dots falling between them. The result points into the table and not into the text,
// so a temporary text, such as WordsOfCommand returns, may be passed.
std::vector<const Placeholder*> PlaceholdersIn(std::string_view text)
{
    // Views into the text, used up before the function returns; capital words with no row in the
    // table may be among them and simply match nothing later.
    std::vector<std::string_view> words;
    // The header has no increment: the last statement of the body moves i, by one character or by
    // a whole word.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && IsWordCharacter(text[end]))
            ++end;
        const std::string_view word = text.substr(i, end - i);
        // The size test also drops the empty word found at a bracket or blank, for which all_of
        // would be true. A single capital is taken as ordinary text, and "IDs" fails on its small
        // letter.
        if (word.size() >= 2 && std::all_of(word.begin(), word.end(), IsCapital))
            words.push_back(word);
        // When no word starts at i, end is still i, and setting i to it would loop for ever; one
        // step passes the character. Otherwise the scan goes on right behind the word, so no part
        // of it is read again as a word of its own.
        i = end == i ? i + 1 : end;
    }
    std::vector<const Placeholder*> used;
    // The outer loop runs over the table and not over the words, which gives table order and each
    // row once: copy's options name LANGUAGE three times, yet it is explained once.
    for (const auto& placeholder : kPlaceholders)
        if (std::find(words.begin(), words.end(), placeholder.name) != words.end())
            used.push_back(&placeholder);
    return used;
}

// Gives the left column of an option list, such as "-l, --language LANGUAGE" or "-n, --dry-run".
std::string OptionLabel(const OptionInfo& option)
{
    // Four blanks stand in for a missing short name, as wide as "-l, ", so the long names line up.
    // The std::string around "-" is needed: a literal plus a char would move a pointer instead of
    // joining text.
    std::string label = option.shortName ? std::string("-") + option.shortName + ", " : std::string("    ");
    label += option.name;
    // A switch has no value word, and the test keeps its label from ending in a blank, which would
    // count in its width.
    if (!option.value.empty())
        label += " " + std::string(option.value);
    return label;
}

}  // namespace cli
