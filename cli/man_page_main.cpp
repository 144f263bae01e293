// vellomar-cli-man-page: prints vellomar-cli(1) for the build to install (not installed itself).
#include <iostream>

#include "cli/man_page.h"

int main()
{
    std::cout << cli::ManPage();
    return std::cout.flush() ? 0 : 1;
}
