// Source passes run ahead in a worker: the answers the run's own thread would have had, a read's
// failure handed over where the read failed, and a worker stopped and joined when its owner goes.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "store/table_file.h"
#include "transfer/pass_ahead.h"
#include "transfer/selection_match.h"
#include "transfer/source_reads.h"

using namespace store;
using namespace transfer;

namespace {

// Sections out of the selections' orders, one twice, one without a comment, one in lower case;
// keys the same way, one without '=' and one whose text is empty.
const char* const kComments = "[Data]\r\nEntry0=IDS_A\r\nEntry1=IDS_B\r\n"
                              "[IDS_A]\r\nComment=alpha\r\n"
                              "[IDS_B]\r\nOther=x\r\n"
                              "[ids_c]\r\nComment=gamma\r\n"
                              "[IDS_D]\r\nComment=delta\r\n"
                              "[IDS_A]\r\nComment=second alpha\r\n"
                              "[IDS_E]\r\nComment=\r\n";
const char* const kTexts = "[Data]\r\nIDS_A=A text\r\nIDS_C=C text\r\nIDS_B=B text\r\nIDS_NOEQ\r\n"
                           "IDS_D=\r\nids_a=later A\r\nIDS_E=E text\r\n";

std::vector<bool> Marked(const std::string& plan)
{
    std::vector<bool> marked;
    for (const char c : plan)
        marked.push_back(c == 'x');
    return marked;
}

TEST(PassAhead, AnswersAsThePassInTheRunsThread)
{
    const TableFile comments = TableFile::InMemory("Default.shl", kComments);
    const TableFile texts = TableFile::InMemory("value.shl", kTexts);
    struct Case {
        const char* what;
        std::vector<CString> names;
        std::string plan;  // 'x': asked
    };
    const std::vector<Case> cases{
        {"in the files' order", {"IDS_A", "IDS_B", "IDS_C", "IDS_D", "IDS_E"}, "xxxxx"},
        {"out of order", {"IDS_E", "IDS_C", "IDS_A", "IDS_D", "IDS_B"}, "xxxxx"},
        {"repeats in another case", {"IDS_A", "ids_a", "IDS_B", "IDS_A", "IDS_C", "ids_b"}, "xxxxxx"},
        {"missing names", {"IDS_A", "IDS_ZZ", "IDS_NOEQ", "IDS_C", "IDS_YY", "IDS_E"}, "xxxxxx"},
        {"a gap: some not asked", {"IDS_E", "IDS_A", "IDS_D", "IDS_B", "IDS_C", "IDS_ZZ"}, "x.x..x"},
        {"none asked", {"IDS_A", "IDS_B"}, ".."},
    };
    for (const Case& c : cases) {
        const std::vector<bool> repeated = RepeatedIdentifiers(c.names);
        const std::vector<bool> plan = Marked(c.plan);
        for (const size_t window : {size_t{1}, size_t{2}, PassAhead::kWindow}) {
            for (const SourceReads::Part part : {SourceReads::Part::Comment, SourceReads::Part::Text}) {
                const TableFile& file = part == SourceReads::Part::Comment ? comments : texts;
                SCOPED_TRACE(std::string(c.what) + ", window " + std::to_string(window) +
                             (part == SourceReads::Part::Comment ? ", comments" : ", texts"));
                SourceReads here(file, part, c.names, repeated);
                SourceReads ahead(file, part, c.names, repeated);
                ahead.RunAhead(plan, window);
                EXPECT_TRUE(ahead.runsAhead());
                for (size_t i = 0; i < c.names.size(); ++i) {
                    if (!plan[i])
                        continue;
                    const SourceReads::Read expected = here.At(i);
                    const std::string expectedValue(expected.value);  // a lookup's is valid until the next
                    const SourceReads::Read got = ahead.At(i);
                    EXPECT_EQ(std::string(got.value), expectedValue) << c.names[i].str();
                    EXPECT_EQ(got.fromPass, expected.fromPass) << c.names[i].str();
                    const CString lookedUp = part == SourceReads::Part::Comment ? ReadComment(file, c.names[i])
                                                                                : ReadValue(file, c.names[i]);
                    EXPECT_EQ(CString(expectedValue), lookedUp) << c.names[i].str();
                }
            }
        }
    }
}

// A pass whose read of names[throwAt] throws (-1: making the pass throws), counting its reads.
PassAhead::MakePass Failing(int throwAt, std::atomic<int>& reads)
{
    return [throwAt, &reads]() -> PassAhead::Pass {
        if (throwAt < 0)
            throw std::bad_alloc();
        return [throwAt, &reads](std::string_view name) {
            if (reads++ == throwAt)
                throw std::bad_alloc();
            return profile::InOrderAnswer{profile::InOrderAnswer::Kind::Value, name};
        };
    };
}

// What the worker's read threw is thrown by the take of that position, after the answers before
// it, and again by any take after it; the owner then goes without waiting on anything.
TEST(PassAhead, AReadsFailureIsThrownAtItsPosition)
{
    const std::vector<CString> names{"N0", "N1", "N2", "N3", "N4", "N5"};
    for (const int throwAt : {-1, 0, 1, 4}) {
        for (const size_t window : {size_t{1}, size_t{3}}) {
            SCOPED_TRACE("throws at " + std::to_string(throwAt) + ", window " + std::to_string(window));
            std::atomic<int> reads{0};
            PassAhead ahead(Failing(throwAt, reads), names, std::vector<bool>(names.size(), true), window);
            const size_t failing = throwAt < 0 ? 0 : static_cast<size_t>(throwAt);
            for (size_t p = 0; p < failing; ++p) {
                const std::optional<profile::InOrderAnswer> answer = ahead.Take(p);
                ASSERT_TRUE(answer);
                EXPECT_EQ(answer->value, names[p].view());
            }
            EXPECT_THROW(ahead.Take(failing), std::bad_alloc);
            EXPECT_THROW(ahead.Take(failing + 1), std::bad_alloc);
        }
    }
}

// The owner going before the last answer stops the worker, which never ran more than its window
// ahead of the takes, and joins it: the worker's pass is gone by the time the owner is.
TEST(PassAhead, GoingEarlyStopsAndJoinsTheWorker)
{
    std::vector<CString> names;
    for (int i = 0; i < 1000; ++i)
        names.emplace_back("N" + std::to_string(i));
    for (const size_t taken : {size_t{0}, size_t{2}, size_t{999}}) {
        SCOPED_TRACE("taken " + std::to_string(taken));
        std::atomic<int> reads{0};
        auto gone = std::make_shared<std::atomic<bool>>(false);
        struct Marks {
            explicit Marks(std::shared_ptr<std::atomic<bool>> flag) : gone(std::move(flag)) {}
            ~Marks() { gone->store(true); }
            std::shared_ptr<std::atomic<bool>> gone;
        };
        constexpr size_t kWindow = 3;
        {
            PassAhead::MakePass make = [&reads, gone]() -> PassAhead::Pass {
                return [&reads, marks = std::make_shared<Marks>(gone)](std::string_view name) {
                    ++reads;
                    return profile::InOrderAnswer{profile::InOrderAnswer::Kind::Value, name};
                };
            };
            PassAhead ahead(std::move(make), names, std::vector<bool>(names.size(), true), kWindow);
            for (size_t p = 0; p < taken; ++p)
                ASSERT_TRUE(ahead.Take(p));
        }
        EXPECT_TRUE(gone->load());
        EXPECT_LE(static_cast<size_t>(reads.load()), taken + kWindow);
    }
}

}  // namespace
