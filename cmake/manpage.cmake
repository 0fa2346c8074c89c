# Writes the gamepack(6) man page from the executable's own --help option table.
# cmake -DGAMEPACK=path -DOUT=gamepack.6 -DVERSION=x.y.z -P manpage.cmake
execute_process(COMMAND ${GAMEPACK} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gamepack --help failed (${rc})")
endif()
string(REPLACE "\n" ";" lines "${help}")
set(options "")
foreach(line IN LISTS lines)
    # "  --name ARG          what it does"
    if(line MATCHES "^  (--[a-z-]+( [A-Z][A-Za-z.]*)?) +(.*)$")
        set(opt "${CMAKE_MATCH_1}")
        set(text "${CMAKE_MATCH_3}")
        string(REGEX REPLACE "^(--[a-z-]+)" "\\\\fB\\1\\\\fR" opt "${opt}")
        string(REGEX REPLACE " ([A-Z][A-Za-z.]*)$" " \\\\fI\\1\\\\fR" opt "${opt}")
        string(REPLACE "-" "\\-" opt "${opt}")
        string(REPLACE "\\\\-" "\\-" opt "${opt}")
        string(REPLACE "-" "\\-" text "${text}")
        string(APPEND options ".TP\n${opt}\n${text}\n")
    endif()
endforeach()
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
.SH EXIT STATUS
0 on a normal quit, 1 on a failure while running, 2 for a bad option, replay or scene name.
")
