/*
 * Reads the answers to copy's questions from the console and turns them into values the transfer
 * acts on. RunAsking hands RunTransfer a callback; for each question it gets, the callback
 * describes the differing texts, and one shared loop prompts, reads and parses until it has an
 * answer, the input ends or piped input cannot be understood. An answer error is not thrown
 * through RunTransfer: it is stored, the run is told to quit, and the error is thrown once the run
 * has returned.
 */
#include "cli/answers.h"

#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "cli/cli_error.h"
#include "platform/display_text.h"
#include "transfer/transfer.h"

using namespace transfer;

namespace cli {

namespace {

// The answers as interactive tools spell them (cp -i, git add -p): a letter or its word.
struct AnswerWord {
    std::string_view letter;
    std::string_view word;
    OverwriteAnswer answer;
    std::string_view meaning;  // the help line after "?"
};

// Parsing accepts every row, while the help lists, in this order, the rows that have a meaning. A
// letter or word must therefore stand in one row only, since the first match wins.
constexpr std::array kOverwriteAnswers{
    AnswerWord{"y", "yes", OverwriteAnswer::Overwrite, "overwrite this one"},
    AnswerWord{"n", "no", OverwriteAnswer::Keep, "keep this one"},
    AnswerWord{"a", "all", OverwriteAnswer::OverwriteAll, "overwrite this one and all the rest"},
    AnswerWord{"d", "none", OverwriteAnswer::KeepAll, "keep this one and all the rest"},
    AnswerWord{"q", "quit", OverwriteAnswer::Quit, "quit, writing nothing"},
    // The words of earlier versions, which scripts may still send.
    AnswerWord{"o", "overwrite", OverwriteAnswer::Overwrite, {}},
    AnswerWord{"k", "keep", OverwriteAnswer::Keep, {}},
};

constexpr std::string_view kHelpRequest = "?";

// Trims spaces and tabs and lowers ASCII letters, so " Yes\t" becomes "yes".
std::string Folded(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // A blank line ends here as an empty string, which matches no answer; going on with npos would
    // make substr throw.
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string folded;
    for (const char c : text)
        folded += AsciiLower(c);
    return folded;
}

bool IsWordOrInitial(const std::string& folded, std::string_view word)
{
    return folded == word || folded == word.substr(0, 1);
}

// Builds lines such as "y, yes - overwrite this one".
std::string OverwriteHelp()
{
    std::string help;
    for (const auto& entry : kOverwriteAnswers)
        if (!entry.meaning.empty())
            help +=
                std::string(entry.letter) + ", " + std::string(entry.word) + " - " + std::string(entry.meaning) + "\n";
    return help;
}

struct Question {
    std::string prompt;
    std::string_view expected;  // what a refusal says the answers are
    std::string help;           // shown after "?"; empty: "?" is no answer
};

// Callers name Answer explicitly, because it cannot be deduced from a plain function passed as the
// std::function parameter.
template <typename Answer>
Answer AskUntilUnderstood(Console& console, const Question& question,
                          const std::function<std::optional<Answer>(std::string_view)>& parse, Answer atEnd)
{
    for (;;) {
        console.err << question.prompt << std::flush;
        const auto line = console.ReadLine();
        if (!line) {
            console.err << "(end of input)\n";
            return atEnd;
        }
        // What was answered, cut short: an answer longer than a line of text is no answer anyway.
        constexpr std::size_t kShown = 60;
        // Just the echo and the error message use the shortened text; parse gets the whole line.
        const std::string shown = line->size() > kShown ? line->substr(0, kShown) + "..." : *line;
        if (!console.inIsTerminal)
            console.err << shown << '\n';  // a log of a scripted run shows what was answered
        // Tests whether there is an answer, not its value: for AskProceed a "no" is an optional
        // holding false, and it must be returned.
        if (const auto answer = parse(*line))
            return *answer;
        // Help is given to piped input too, and the next line is then read as the answer.
        if (!question.help.empty() && Folded(*line) == kHelpRequest) {
            console.err << question.help;
            continue;
        }
        if (!console.inIsTerminal)
            throw CliError(ExitCode::Usage, "the answer \"" + shown + "\" on standard input is not one of " +
                                                std::string(question.expected) + "; nothing was written");
        console.err << "Please answer " << question.expected << ".\n";
    }
}

}  // namespace

std::optional<OverwriteAnswer> ParseOverwriteAnswer(std::string_view text)
{
    const std::string folded = Folded(text);
    for (const auto& entry : kOverwriteAnswers)
        if (folded == entry.letter || folded == entry.word)
            return entry.answer;
    return std::nullopt;
}

std::optional<bool> ParseYesNo(std::string_view text)
{
    const std::string folded = Folded(text);
    if (IsWordOrInitial(folded, "yes"))
        return true;
    if (IsWordOrInitial(folded, "no"))
        return false;
    return std::nullopt;
}

OverwriteAnswer AskOverwriteAnswer(Console& console, const OverwriteQuestion& question, bool byLanguage)
{
    using platform::DisplayUtf8;
    const std::string identifier = "\"" + DisplayUtf8(question.identifier.view()) + "\"";
    if (!byLanguage) {
        // Needs at least one entry in `differing`, since front() of an empty list is undefined.
        const LanguageTexts& texts = question.differing.front();
        return AskOverwriteAbout(console, identifier + " is in the target with another text.\n  source: " +
                                              DisplayUtf8(texts.sourceText.view()) +
                                              "\n  target: " + DisplayUtf8(texts.targetText.view()) + "\n");
    }
    std::string lines = identifier + " is in the target with other texts in " +
                        std::to_string(question.differing.size()) +
                        (question.differing.size() == 1 ? " language" : " languages") + ".\n";
    for (const LanguageTexts& language : question.differing)
        lines += "  " + DisplayUtf8(language.language.view()) +
                 "\n    source: " + DisplayUtf8(language.sourceText.view()) +
                 "\n    target: " + DisplayUtf8(language.targetText.view()) + "\n";
    return AskOverwriteAbout(console, lines);
}

// The differing texts are part of the prompt, so they are shown again after help or a wrong
// answer.
OverwriteAnswer AskOverwriteAbout(Console& console, const std::string& whatDiffers)
{
    const Question ask{whatDiffers + "Overwrite it? [y,n,a,d,q,?]: ", "y, n, a, d or q (? for help)", OverwriteHelp()};
    return AskUntilUnderstood<OverwriteAnswer>(console, ask, ParseOverwriteAnswer, OverwriteAnswer::Quit);
}

// With no help text, "?" counts as a wrong answer here.
bool AskProceed(Console& console, std::string_view question)
{
    return AskUntilUnderstood<bool>(console, {std::string(question) + " [y]es, [n]o: ", "yes or no", {}}, ParseYesNo,
                                    false);
}

TransferResult RunAsking(const TransferRequest& request, Console& console, bool byLanguage)
{
    std::optional<CliError> answerError;
    const AskOverwrite ask = [&](const OverwriteQuestion& question) {
        try {
            return AskOverwriteAnswer(console, question, byLanguage);
        } catch (const CliError& error) {
            answerError = error;
            // Quit makes RunTransfer stop in its ordinary way instead of being unwound by the
            // exception.
            return OverwriteAnswer::Quit;
        }
    };
    TransferResult result = RunTransfer(request, ask);
    // Tested before result.quit: the stored error also came back as a quit, and would otherwise be
    // reported as Cancelled.
    if (answerError)
        throw *answerError;
    if (result.quit)
        throw CliError(ExitCode::Cancelled, "quit: nothing was written");
    return result;
}

}  // namespace cli
