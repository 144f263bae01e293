// Entry numbers written for people: runs of consecutive numbers as one range, so that a copy of
// a thousand entries says "5-1004" instead of listing each.
#pragma once

#include <string>
#include <vector>

namespace cli {

// "3, 5-7, 9, 10" from ascending `numbers`: a run of three or more consecutive numbers is one
// range, shorter runs are listed; a number given twice counts once. "" for none.
std::string NumberRanges(const std::vector<int>& numbers);

}  // namespace cli
