// Each notice the store gives while the object lives, for tests of what a run is told.
#pragma once

#include <string>
#include <vector>

#include "store/project_host.h"

namespace testing_support {

class Notices {
public:
    Notices()
    {
        store::SetNoticeSink([this](const std::string& notice) { m_given.push_back(notice); });
    }
    ~Notices() { store::SetNoticeSink({}); }
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;

    const std::vector<std::string>& given() const { return m_given; }
    // True when a notice holds `words`.
    bool Holds(const std::string& words) const
    {
        for (const auto& notice : m_given)
            if (notice.find(words) != std::string::npos)
                return true;
        return false;
    }

private:
    std::vector<std::string> m_given;
};

}  // namespace testing_support
