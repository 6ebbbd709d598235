#!/bin/sh
# Stands in for the DOS command interpreter that the viewer's shell key starts:
# the user's own shell, interactive. Leaving it goes back to the viewer.
exec "${SHELL:-/bin/sh}" -i
