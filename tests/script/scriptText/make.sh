#!/usr/bin/env bash
# Makes the scripts of tests/script/scriptText.py as other editors save them:
# with a UTF-8 byte-order mark, with classic Mac line ends (a lone carriage
# return), and with a NUL byte. They are checked in; run this again only to
# change them:  tests/script/scriptText/make.sh
set -euo pipefail
cd "$(dirname "$0")"

# UTF-8 with a byte-order mark ("UTF-8 with signature").
printf '\xef\xbb\xbf' >bom.cs
printf '%s\n' '// Saved as UTF-8 with a byte-order mark.' \
   'echo("bom.cs ran to its end");' \
   'quit();' >>bom.cs

# Classic Mac line ends: every line feed becomes a carriage return, as
# unix2mac does. Each line after the comment must run, and the unknown
# function is named on the line it stands on.
printf '%s\n' '// Saved with carriage returns alone between lines.' \
   '/* A block comment' \
   '   over two lines. */' \
   'echo("crOnly.cs ran to its end");' \
   'unknownOnLineFive();' \
   'quit();' | tr '\n' '\r' >crOnly.cs

# The same line ends with a syntax error on line 3.
printf '%s\n' '// Saved with carriage returns alone between lines.' \
   'echo("crOnlyError.cs ran");' \
   '$a = ;' | tr '\n' '\r' >crOnlyError.cs

# A NUL byte on line 3: nothing of the file may run.
printf '%s\n' 'echo("nul.cs ran before its NUL");' '// A NUL byte follows.' >nul.cs
printf '\0\n' >>nul.cs
printf '%s\n' 'echo("nul.cs ran after its NUL");' 'quit();' >>nul.cs
