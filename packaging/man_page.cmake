# Writes the manual page of vellomar-cli from the built program's --help and --version.
# Usage: cmake -DHELP2MAN=path -DPROGRAM=path -DOUTPUT=path -P man_page.cmake
execute_process(
  COMMAND ${HELP2MAN} --no-info
          "--name=compare, check and copy string entries between installer projects' string tables"
          ${PROGRAM}
  OUTPUT_VARIABLE page
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}: ${status}")
endif()
# A command whose synopsis runs over two lines of --help is one entry: help2man would make the
# first line a paragraph of its own and the second the entry's name.
string(REGEX REPLACE "\n\\.IP\n([a-z]+ [^\n]*)\n\\.TP\n(\\[[^\n]*)\n" "\n.TP\n\\1 \\2\n" page "${page}")
file(WRITE ${OUTPUT} "${page}")
