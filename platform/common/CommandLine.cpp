#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Processes.h"

// The rules are those of the Microsoft C runtime, which builds argv of every program on
// Windows; a program started from here must receive the words it would receive there.

namespace plat {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program's name must be a valid file name, so it has rules of its own: a double quote
// only starts or ends a part in which blanks do not separate, and backslashes are plain.
std::size_t ReadProgramName(std::string_view line, std::string& word) {
  bool quoted = false;
  std::size_t at = 0;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      word += c;
    }
  }
  return at;
}

// One word after the program's name, starting at a non-blank character; returns where the
// word ends.
std::size_t ReadArgument(std::string_view line, std::size_t at, std::string& word) {
  bool quoted = false;
  while (at < line.size()) {
    const char c = line[at];
    if (c == '\\') {
      std::size_t backslashes = 0;
      for (; at < line.size() && line[at] == '\\'; ++at) ++backslashes;
      if (at < line.size() && line[at] == '"') {
        word.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          word += '"';
          ++at;
        }
        // After an even number the quote groups; the next round handles it.
      } else {
        word.append(backslashes, '\\');
      }
    } else if (c == '"') {
      if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
        word += '"';
        at += 2;
      } else {
        quoted = !quoted;
        ++at;
      }
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      word += c;
      ++at;
    }
  }
  return at;
}

void AppendProgramName(std::string& line, const std::string& word) {
  std::string name;
  for (const char c : word) {
    if (c != '"') name += c;
  }
  const bool needsQuotes = name.empty() || name.find_first_of(" \t") != std::string::npos;
  if (needsQuotes) line += '"';
  line += name;
  if (needsQuotes) line += '"';
}

void AppendArgument(std::string& line, const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) {
    line += word;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they are plain.
    if (c == '"') {
      line.append(2 * backslashes + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  // The closing quote follows, so trailing backslashes are doubled too.
  line.append(2 * backslashes, '\\');
  line += '"';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  if (commandLine.empty()) return words;
  std::string program;
  std::size_t at = ReadProgramName(commandLine, program);
  words.push_back(std::move(program));
  for (;;) {
    while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
    if (at == commandLine.size()) break;
    std::string word;
    at = ReadArgument(commandLine, at, word);
    words.push_back(std::move(word));
  }
  return words;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (std::size_t index = 0; index < words.size(); ++index) {
    if (index == 0) {
      AppendProgramName(line, words[index]);
    } else {
      line += ' ';
      AppendArgument(line, words[index]);
    }
  }
  return line;
}

}  // namespace plat
