// Which language folders of two projects are the same language: what a copy across every
// language reads from one side and writes into the other, and what it leaves out.
#pragma once

#include <vector>

#include "platform/cstring.h"

namespace transfer {

struct LanguagePair {
    CString source;  // the folder name in the source project
    CString target;  // the folder name in the target project (may differ in letter case)
};

struct LanguageMatch {
    std::vector<LanguagePair> shared;  // in the source's order
    std::vector<CString> onlySource;   // never created in the target
    std::vector<CString> onlyTarget;   // left alone
};

// Pairs each source language with the target language of exactly its name, else with the one
// target language equal to it without regard to ASCII letter case. A name that matches more
// than one unpaired name on the other side that way (folders differing in case alone) is paired
// with none of them: a guess could write one language's texts into another's file.
LanguageMatch MatchLanguages(const std::vector<CString>& sourceLanguages, const std::vector<CString>& targetLanguages);

}  // namespace transfer
