#!/bin/bash
# Runs a command with a 1 MB stack for its main thread and, through the
# default thread attributes, for every thread it starts.
ulimit -s 1024 || { echo "small-stack: cannot set a 1 MB stack limit" >&2; exit 1; }
exec "$@"
