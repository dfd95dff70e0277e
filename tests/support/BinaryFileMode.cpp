// Linked into every test program of the Windows build: files and the standard streams open in
// binary mode, as on Linux, so that what a test or its helper writes, captures and reads back
// keeps its line ends as they were written.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

namespace {

const bool binaryFileMode = [] {
  _fmode = _O_BINARY;
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

}  // namespace
