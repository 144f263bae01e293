/*
 * Walks the ascending list one run at a time: the inner loop stretches a run while the step is 0
 * or 1, then the run is written and the walk resumes after it.
 */
#include "cli/number_ranges.h"

namespace cli {

std::string NumberRanges(const std::vector<int>& numbers)
{
    std::string text;
    const auto add = [&text](int number) { text += (text.empty() ? "" : ", ") + std::to_string(number); };
    for (size_t i = 0; i < numbers.size();) {
        size_t last = i;
        int count = 1;  // distinct numbers in the run
        for (; last + 1 < numbers.size(); ++last) {
            // Widened, so that no step can overflow.
            const long long step = static_cast<long long>(numbers[last + 1]) - numbers[last];
            if (step != 0 && step != 1)
                break;
            // Only a step of 1 adds a distinct number, so 5, 5, 6 counts two and gives "5, 6", no
            // range.
            count += step == 1;
        }
        add(numbers[i]);
        if (count >= 3)
            text += "-" + std::to_string(numbers[last]);
        else if (count == 2)
            add(numbers[last]);
        i = last + 1;
    }
    return text;
}

}  // namespace cli
