// The answers of one copy run, shared by the copy in one language and the copy across languages:
// "all" and "none" stand for every later question of the run.
#pragma once

#include <functional>
#include <optional>

#include "transfer/transfer_types.h"

namespace transfer {

template <class Question>
class RunAnswers {
public:
    using Ask = std::function<OverwriteAnswer(const Question&)>;

    // `ask` null: a plan, which gets no answer. An empty `ask` cannot confirm anything, so it keeps.
    explicit RunAnswers(const Ask* ask) : m_ask(ask) {}

    // The answer to `question`: the one standing for the rest of the run when there is one, else
    // the asker's; nullopt in a plan.
    std::optional<OverwriteAnswer> For(const Question& question)
    {
        if (m_rest)
            return m_rest;
        if (!m_ask)
            return std::nullopt;
        if (!*m_ask)
            return OverwriteAnswer::Keep;
        const OverwriteAnswer answer = (*m_ask)(question);
        if (answer == OverwriteAnswer::OverwriteAll || answer == OverwriteAnswer::KeepAll)
            m_rest = answer;
        return answer;
    }

private:
    const Ask* m_ask;
    std::optional<OverwriteAnswer> m_rest;
};

}  // namespace transfer
