// The command line of vellomar-cli: which command, its folders and identifiers, its options.
// Parsed by hand from a table of options, so that each option says which commands take it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace cli {

enum class Command { Languages, List, Show, Diff, Copy, Check, Journal, Export, Import, Undo, History };

struct Arguments {
    Command command = Command::List;
    std::vector<std::string> operands;  // folders first, then identifiers (import: files)
    std::optional<std::string> language;
    std::optional<std::string> sourceLanguage;
    std::optional<std::string> targetLanguage;
    std::optional<std::string> mode;
    std::optional<std::string> idsFrom;
    std::optional<std::string> format;                  // export: xliff, po or csv
    std::optional<std::string> reference;               // check: the language the others are compared with;
                                                        // export, import: the language translations are made from
    std::optional<std::string> only;                    // check: KIND[,KIND...] to look for, and no others;
                                                        // export: missing, changed or all
    std::optional<std::string> ignore;                  // check: KIND[,KIND...] not to look for
    std::optional<std::string> with;                    // check: KIND[,KIND...] to look for beside the defaults
    std::optional<std::string> ignoreFrom;              // check: a file of "IDENTIFIER KIND" lines to leave out
    std::optional<std::string> output;                  // export: -o FILE, or with --all-languages a folder
    std::optional<std::string> wait;                    // --wait as given
    std::optional<std::chrono::milliseconds> lockWait;  // ... read as a time
    bool dryRun = false;
    bool yes = false;
    bool all = false;
    bool allLanguages = false;  // copy and diff across every language both projects have
    bool json = false;
    bool bom = false;          // export --format csv: begin with a UTF-8 byte-order mark
    bool discard = false;      // journal: remove a journal that is foreign, damaged or not completable
    bool clear = false;        // history: remove every copy kept for undo
    bool noUndo = false;       // copy, import: keep nothing for undo
    bool followLinks = false;  // write through (and complete journals of writes through) symbolic
                               // links that lead out of the project or to nothing
};

enum class Request { Run, Help, Version };

struct ParsedCommandLine {
    Request request = Request::Run;
    Arguments arguments;
};

// `words` without the program name. Throws CliError (ExitCode::Usage) naming what is wrong.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words);

// The folders a command names (one, or source and target); the rest of the operands are
// identifiers.
std::size_t FolderCount(Command command);

}  // namespace cli
