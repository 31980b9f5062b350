# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later

# NEWS is the one home of the releases: newest first, each a line
# "VERSION (YYYY-MM-DD)" and its notes, each note beginning with "* " and
# going on in lines indented by two blanks. The Debian changelog, the
# metainfo's releases and the dates are made from it.
#
# chiffrelune_read_releases(NEWS VERSION) sets, for VERSION, which must have
# an entry:
#   CHIFFRELUNE_RELEASE_DATE         YYYY-MM-DD
#   CHIFFRELUNE_SOURCE_DATE_EPOCH    that day at 00:00 UTC, in seconds (cached,
#                                    for scripts/build-deb.sh)
#   CHIFFRELUNE_CHANGELOG            the Debian changelog, every release
#   CHIFFRELUNE_METAINFO_RELEASES    the metainfo's <release> elements
#
# As a script, it writes changelog and releases.xml into OUT and prints the
# date: cmake -DNEWS=FILE -DVERSION=X.Y.Z -DOUT=DIR -P releases.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.22)
endif()
set(CHIFFRELUNE_MAINTAINER "The Chiffrelune developers <auteur@example.org>")

function(chiffrelune_day_format day format result)
    execute_process(COMMAND env LC_ALL=C TZ=UTC date -d "${day}" "${format}"
        OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "NEWS: ${day} is not a day")
    endif()
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The notes of one release, as Debian's changelog and the metainfo hold them.
macro(chiffrelune_close_release)
    if(DEFINED release_version)
        if(NOT release_notes)
            message(FATAL_ERROR "NEWS: ${release_version} has no note")
        endif()
        chiffrelune_day_format(${release_day} -R rfc2822)
        string(APPEND changelog "chiffrelune (${release_version}) unstable; urgency=medium\n\n")
        set(items "")
        foreach(note IN LISTS release_notes)
            string(REPLACE "\n" "\n    " wrapped "${note}")
            string(APPEND changelog "  * ${wrapped}\n")
            string(REPLACE "\n" " " flat "${note}")
            string(REPLACE "&" "&amp;" flat "${flat}")
            string(REPLACE "<" "&lt;" flat "${flat}")
            string(REPLACE ">" "&gt;" flat "${flat}")
            string(APPEND items "          <li>${flat}</li>\n")
        endforeach()
        string(APPEND changelog "\n -- ${CHIFFRELUNE_MAINTAINER}  ${rfc2822}\n\n")
        string(APPEND releases "    <release version=\"${release_version}\" date=\"${release_day}\">\n"
            "      <description>\n        <ul>\n${items}        </ul>\n      </description>\n    </release>\n")
    endif()
endmacro()

function(chiffrelune_read_releases news version)
    file(STRINGS "${news}" lines ENCODING UTF-8)
    set(changelog "")
    set(releases "")
    set(seen "")
    unset(release_version)
    unset(found_day)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REPLACE ";" "@semicolon@" line "${line}") # not a list's separator in the notes
        if(line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            chiffrelune_close_release()
            set(release_version ${CMAKE_MATCH_1})
            set(release_day ${CMAKE_MATCH_2})
            if(release_version IN_LIST seen)
                message(FATAL_ERROR "NEWS:${number}: ${release_version} a second time")
            endif()
            list(APPEND seen ${release_version})
            set(release_notes "")
            if(release_version STREQUAL version)
                set(found_day ${release_day})
            endif()
        elseif(line MATCHES "^\\* (.+)$" AND DEFINED release_version)
            list(APPEND release_notes "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  ([^ ].*)$" AND release_notes)
            list(POP_BACK release_notes last)
            list(APPEND release_notes "${last}\n${CMAKE_MATCH_1}")
        elseif(NOT line STREQUAL "")
            message(FATAL_ERROR "NEWS:${number}: neither \"VERSION (YYYY-MM-DD)\" nor a note: ${line}")
        endif()
    endforeach()
    chiffrelune_close_release()
    string(REPLACE "@semicolon@" ";" changelog "${changelog}")
    string(REPLACE "@semicolon@" ";" releases "${releases}")
    string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
    if(NOT DEFINED found_day)
        message(FATAL_ERROR "NEWS has no entry for version ${version}: add one, with its date and notes")
    endif()
    chiffrelune_day_format(${found_day} +%s epoch)
    set(CHIFFRELUNE_RELEASE_DATE ${found_day} PARENT_SCOPE)
    set(CHIFFRELUNE_SOURCE_DATE_EPOCH ${epoch} CACHE INTERNAL "The release's day, for the build's times")
    set(CHIFFRELUNE_CHANGELOG "${changelog}" PARENT_SCOPE)
    set(CHIFFRELUNE_METAINFO_RELEASES "${releases}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    chiffrelune_read_releases("${NEWS}" "${VERSION}")
    file(WRITE "${OUT}/changelog" "${CHIFFRELUNE_CHANGELOG}")
    file(WRITE "${OUT}/releases.xml" "${CHIFFRELUNE_METAINFO_RELEASES}")
    message(NOTICE "${CHIFFRELUNE_RELEASE_DATE} ${CHIFFRELUNE_SOURCE_DATE_EPOCH}")
endif()
