# Writes the gamepack(6) man page from the executable's own --help option table.
# cmake -DGAMEPACK=path -DOUT=gamepack.6 -DVERSION=x.y.z -P manpage.cmake
execute_process(COMMAND ${GAMEPACK} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gamepack --help failed (${rc})")
endif()
# A semicolon in a description would split the list of lines: it travels as a marker.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(options "")
set(opt "")
set(text "")
# Writes the option gathered so far (its description may have run over several lines).
macro(flush_option)
    if(NOT opt STREQUAL "")
        string(REGEX REPLACE "^(--[a-z-]+)" "\\\\fB\\1\\\\fR" opt "${opt}")
        string(REGEX REPLACE " ([A-Z][A-Za-z.]*)$" " \\\\fI\\1\\\\fR" opt "${opt}")
        string(REPLACE "-" "\\-" opt "${opt}")
        string(REPLACE "\\\\-" "\\-" opt "${opt}")
        string(REPLACE "-" "\\-" text "${text}")
        string(APPEND options ".TP\n${opt}\n${text}\n")
    endif()
    set(opt "")
    set(text "")
endmacro()
foreach(line IN LISTS lines)
    # "  --name ARG          what it does", and the lines of the same description below it,
    # indented to the description's column.
    if(line MATCHES "^  (--[a-z-]+( [A-Z][A-Za-z.]*)?) +(.*)$")
        # Kept before the flush, whose replacements set the match variables anew.
        set(next_opt "${CMAKE_MATCH_1}")
        set(next_text "${CMAKE_MATCH_3}")
        flush_option()
        set(opt "${next_opt}")
        set(text "${next_text}")
    elseif(NOT opt STREQUAL "" AND line MATCHES "^      +([^ ].*)$")
        string(APPEND text " ${CMAKE_MATCH_1}")
    else()
        flush_option()
    endif()
endforeach()
flush_option()
string(REPLACE "<semicolon>" ";" options "${options}")
string(TIMESTAMP year "%Y")
file(WRITE ${OUT} ".TH GAMEPACK 6 \"${year}\" \"gamepack ${VERSION}\" \"Games\"
.SH NAME
gamepack \\- a pack of small casual games
.SH SYNOPSIS
.B gamepack
[\\fIoptions\\fR]
.SH DESCRIPTION
\\fBgamepack\\fR gathers small casual games behind a set of menus: a pipe\\-connecting puzzle,
2048, barrel hit and more, with saved progress, a terms gate and a policy page.
The mouse is the finger: click to tap, drag to swipe. Escape is the back key; F11 toggles full
screen.
.SH OPTIONS
${options}.SH ENVIRONMENT
.TP
.B GAMEPACK_ASSETS
folder of the game's assets (default: ../share/gamepack/assets beside the executable)
.TP
.B XDG_DATA_HOME
saved progress lives in \\fI$XDG_DATA_HOME/gamepack\\fR (default \\fI~/.local/share/gamepack\\fR)
.SH FILES
In the data folder (\\fI$XDG_DATA_HOME/gamepack\\fR, or the folder that \\fB\\-\\-data\\-dir\\fR
names):
.TP
.I settings.db
the saved progress and settings
.TP
.I gamepack.log
the whole log of the latest runs, every line the terminal leaves out included; past 1 MB it
moves to \\fIgamepack.log.1\\fR (replacing the one before) and a new one starts. The terminal
shows only warnings and errors unless \\fB\\-\\-verbose\\fR is given.
.SH EXIT STATUS
0 on a normal quit, 1 on a failure while running, 2 for a bad option, replay or scene name.
")
