# Reads CHANGELOG.md's sections ("## [VERSION] - YYYY-MM-DD", or "- Unreleased" for the work under
# way, newest first) at configure time, for the two files that must agree with it:
#   VELLOMAR_RELEASES: the metainfo's <release> elements, one for each dated section, so that a
#     release's date is the one the changelog gives, never the day of the build;
#   ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian: the package's Debian changelog, an entry for each
#     section (the newest one carrying the package's revision), pointing at changelog.gz for what
#     changed. A dated entry is stamped with its date; the one under way with SOURCE_DATE_EPOCH
#     (the time of the build without it), so that a rebuild gives the same file.
# The newest section must be the project's version.
set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
set(section_pattern "^## \\[([^]]+)\\] - (.+)$")
file(STRINGS ${changelog} sections REGEX "${section_pattern}")

set(VELLOMAR_RELEASES "")
set(debian_changelog "")
set(revision ${VELLOMAR_PACKAGE_REVISION})
foreach(section IN LISTS sections)
  string(REGEX REPLACE "${section_pattern}" "\\1" version "${section}")
  string(REGEX REPLACE "${section_pattern}" "\\2" date "${section}")
  if(debian_changelog STREQUAL "" AND NOT version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest section is ${version}, not this version, ${PROJECT_VERSION}")
  endif()
  if(date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    string(APPEND VELLOMAR_RELEASES "    <release version=\"${version}\" date=\"${date}\"/>\n")
    set(distribution unstable)
    set(when ${date})
  elseif(date STREQUAL "Unreleased")
    set(distribution UNRELEASED)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
      set(when "@$ENV{SOURCE_DATE_EPOCH}")
    else()
      set(when now)
    endif()
  else()
    message(FATAL_ERROR "CHANGELOG.md: \"${section}\" is neither dated (YYYY-MM-DD) nor Unreleased")
  endif()
  execute_process(COMMAND date -u -R -d "${when}" OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND debian_changelog "vellomar (${version}-${revision}) ${distribution}; urgency=medium\n\n"
    "  * Vellomar Utility ${version}; what changed is in changelog.gz.\n\n"
    " -- ${VELLOMAR_PACKAGE_MAINTAINER}  ${stamp}\n\n")
  set(revision 1)
endforeach()
if(VELLOMAR_RELEASES STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md has no dated section \"## [VERSION] - YYYY-MM-DD\"")
endif()
string(STRIP "${VELLOMAR_RELEASES}" VELLOMAR_RELEASES)
string(STRIP "${debian_changelog}" debian_changelog)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian CONTENT "${debian_changelog}\n" @ONLY)
