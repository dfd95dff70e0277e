#pragma once

// The executable's file name within a path: the text after the last backslash, or after the
// last slash when there is no backslash, or the whole text.
const char* ExecutableFileName(const char* path);

// The number of running processes whose executable file name equals the name (without regard
// to case), or -1 when the count cannot be taken.
int CountProcessesByName(const char* fileName);
