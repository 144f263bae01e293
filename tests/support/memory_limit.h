// Runs test code in a child process whose address space is limited, for reads of files larger
// than the memory a process may have: the limit never touches the test program itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Whether the limit means anything in this build: AddressSanitizer reserves far more address
// space than any limit a test could set, so its build skips such tests.
bool AddressLimitWorks();

// Runs `child` in a forked process with RLIMIT_AS set to its present address space plus
// `headroom` bytes; the child's return value is its exit status, which this returns (-1 when it
// did not exit normally). Nothing of the child runs the test's own clean-up.
int RunUnderAddressLimit(std::uint64_t headroom, const std::function<int()>& child);

// Runs `program` with `args` the same way, standard output discarded and standard error given
// back in *err. Returns its exit status (-1 when it did not exit normally).
int RunProgramUnderAddressLimit(std::uint64_t limit, const std::string& program, const std::vector<std::string>& args,
                                std::string* err);

// Makes `path` a file of `size` bytes that begins with `head` and takes no disk blocks beyond it
// (the rest reads as NUL bytes).
void MakeSparseFile(const std::string& path, const std::string& head, std::uint64_t size);

}  // namespace testing_support
