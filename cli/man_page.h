// The manual page vellomar-cli(1), written in roff from the command table: the synopsis of every
// command, the overview, each command's description, options and examples, the exit statuses,
// the files it keeps in a project, and where to read on. The build writes it with
// vellomar-cli-man-page (cli/man_page_main.cpp), so that it says what the program does.
#pragma once

#include <string>

namespace cli {

std::string ManPage();

}  // namespace cli
