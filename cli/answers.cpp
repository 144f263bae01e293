#include "cli/answers.h"

#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "cli/cli_error.h"
#include "platform/display_text.h"

namespace cli {

namespace {

struct AnswerWord {
    std::string_view word;
    OverwriteAnswer answer;
};

constexpr std::array kOverwriteAnswers{
    AnswerWord{"overwrite", OverwriteAnswer::Overwrite}, AnswerWord{"keep", OverwriteAnswer::Keep},
    AnswerWord{"all", OverwriteAnswer::OverwriteAll},    AnswerWord{"none", OverwriteAnswer::KeepAll},
    AnswerWord{"quit", OverwriteAnswer::Quit},
};

std::string Folded(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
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

template <typename Answer>
Answer AskUntilUnderstood(Console& console, const std::string& prompt,
                          const std::function<std::optional<Answer>(std::string_view)>& parse, Answer atEnd,
                          std::string_view expected)
{
    for (;;) {
        console.err << prompt << std::flush;
        const auto line = console.ReadLine();
        if (!line) {
            console.err << "(end of input)\n";
            return atEnd;
        }
        if (!console.inIsTerminal)
            console.err << *line << '\n';  // a log of a scripted run shows what was answered
        if (const auto answer = parse(*line))
            return *answer;
        if (!console.inIsTerminal)
            throw CliError(ExitCode::Usage, "the answer \"" + *line + "\" on standard input is not one of " +
                                                std::string(expected) + "; nothing was written");
        console.err << "Please answer " << expected << ".\n";
    }
}

}  // namespace

std::optional<OverwriteAnswer> ParseOverwriteAnswer(std::string_view text)
{
    const std::string folded = Folded(text);
    for (const auto& entry : kOverwriteAnswers)
        if (IsWordOrInitial(folded, entry.word))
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

OverwriteAnswer AskOverwriteAnswer(Console& console, const OverwriteQuestion& question)
{
    using platform::DisplayUtf8;
    const std::string prompt = "\"" + DisplayUtf8(question.identifier.view()) +
                               "\" is in the target with another text.\n"
                               "  source: " +
                               DisplayUtf8(question.sourceText.view()) +
                               "\n"
                               "  target: " +
                               DisplayUtf8(question.targetText.view()) +
                               "\n"
                               "Overwrite it? [o]verwrite, [k]eep, [a]ll the rest, [n]one of the rest, [q]uit: ";
    return AskUntilUnderstood<OverwriteAnswer>(console, prompt, ParseOverwriteAnswer, OverwriteAnswer::Quit,
                                               "overwrite, keep, all, none or quit");
}

bool AskProceed(Console& console, std::string_view question)
{
    return AskUntilUnderstood<bool>(console, std::string(question) + " [y]es, [n]o: ", ParseYesNo, false, "yes or no");
}

}  // namespace cli
