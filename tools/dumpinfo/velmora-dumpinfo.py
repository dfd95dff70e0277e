#!/usr/bin/env python3
"""Prints what a maintainer needs first from a crash report (Report.dmp, a minidump written
by the Linux or the Windows build):

  - the system, the process and when the dump was written;
  - the exception: its code and name, its address (module and function where known), the
    address an access violation touched;
  - the faulting thread's stack: module, function and source file:line wherever debug
    information is at hand;
  - the other threads in short (their first frames);
  - the modules: base address, the path in the dump, the version or link time the dump
    records, and the file lldb read with its build id.

  velmora-dumpinfo <Report.dmp> [<install or build directory>]

The directory is where the build's modules (VelmoraGame.exe, its libraries, test programs)
are looked for by file name, wherever they lie below it; without it only modules still at the
paths the dump names are read (and, for a dump written under Wine, at drive Z:, the root).
Stacks and symbols come from lldb's Python interface (Debian: apt-get install lldb
python3-lldb).

Exit code: 0 the report was printed, 1 the dump cannot be read (missing, not a minidump,
damaged, or lldb cannot open it) or lldb is not available, 2 a usage error.
"""

import contextlib
import datetime
import glob
import mmap
import os
import shutil
import struct
import subprocess
import sys

# Stream types of the minidump format.
MODULE_LIST = 4
EXCEPTION = 6
SYSTEM_INFO = 7
MISC_INFO = 15

PLATFORM_WINDOWS = 2
PLATFORM_LINUX = 0x8201
ARCHITECTURES = {0: "x86", 5: "ARM", 9: "x86-64", 12: "ARM64"}

MODULE_RECORD_SIZE = 108
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD
# Module paths longer than this are not paths.
MAX_NAME_BYTES = 64 * 1024
# Deeper stacks are cut: a damaged stack can unwind for ever.
MAX_FRAMES = 100
SHORT_FRAMES = 3

WINDOWS_EXCEPTIONS = {
    0x80000002: "EXCEPTION_DATATYPE_MISALIGNMENT",
    0x80000003: "EXCEPTION_BREAKPOINT",
    0x80000004: "EXCEPTION_SINGLE_STEP",
    0xC0000005: "EXCEPTION_ACCESS_VIOLATION",
    0xC0000006: "EXCEPTION_IN_PAGE_ERROR",
    0xC0000008: "EXCEPTION_INVALID_HANDLE",
    0xC000001D: "EXCEPTION_ILLEGAL_INSTRUCTION",
    0xC0000025: "EXCEPTION_NONCONTINUABLE_EXCEPTION",
    0xC000008C: "EXCEPTION_ARRAY_BOUNDS_EXCEEDED",
    0xC000008D: "EXCEPTION_FLT_DENORMAL_OPERAND",
    0xC000008E: "EXCEPTION_FLT_DIVIDE_BY_ZERO",
    0xC000008F: "EXCEPTION_FLT_INEXACT_RESULT",
    0xC0000090: "EXCEPTION_FLT_INVALID_OPERATION",
    0xC0000091: "EXCEPTION_FLT_OVERFLOW",
    0xC0000092: "EXCEPTION_FLT_STACK_CHECK",
    0xC0000093: "EXCEPTION_FLT_UNDERFLOW",
    0xC0000094: "EXCEPTION_INT_DIVIDE_BY_ZERO",
    0xC0000095: "EXCEPTION_INT_OVERFLOW",
    0xC0000096: "EXCEPTION_PRIV_INSTRUCTION",
    0xC00000FD: "EXCEPTION_STACK_OVERFLOW",
    0xC0000374: "STATUS_HEAP_CORRUPTION",
    0xC0000409: "STATUS_STACK_BUFFER_OVERRUN",
    0xE06D7363: "C++ exception (Visual C++)",
    0x20474343: "C++ exception (GCC)",
}
# The fatal signals the Linux build's crash handler catches; the dump records the number.
LINUX_SIGNALS = {4: "SIGILL", 6: "SIGABRT", 7: "SIGBUS", 8: "SIGFPE", 11: "SIGSEGV"}
ACCESS_KINDS = {0: "reading", 1: "writing", 8: "executing"}


class ReportError(Exception):
    """Ends the program with the message and the exit code."""

    def __init__(self, message, exit_code=1):
        super().__init__(message)
        self.exit_code = exit_code


class Module:
    def __init__(self, base, size, name, version, time_stamp):
        self.base = base
        self.size = size
        self.name = name
        self.version = version  # "a.b.c.d" from the module's version resource, or None
        self.time_stamp = time_stamp  # link time of a Windows module, 0 when unknown


class Minidump:
    """The streams of a minidump that lldb does not hand out: the exception record, the system,
    the process id and the modules' versions. Every offset is checked against the file."""

    def __init__(self, path):
        try:
            with open(path, "rb") as file:
                self._size = os.fstat(file.fileno()).st_size
                if self._size < 32:
                    raise ReportError(f"{path} is not a minidump: it is {self._size} bytes long")
                self._data = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
        except OSError as error:
            raise ReportError(f"cannot read {path}: {error.strerror}") from error
        self._path = path
        signature, version, count, directory = self._read("<4sIII", 0)
        if signature != b"MDMP" or version & 0xFFFF != 0xA793:
            raise ReportError(f"{path} is not a minidump (no MDMP header)")
        self.time_stamp = self._read("<I", 20)[0]
        self._streams = {}
        for index in range(count):
            kind, size, offset = self._read("<III", directory + 12 * index)
            self._check(offset, size, f"stream {index}")
            self._streams.setdefault(kind, (offset, size))
        self.windows = False
        self.system = "unknown system"
        self._read_system()
        self.process_id = self._read_process_id()
        self.exception = self._read_exception()
        self.modules = self._read_modules()

    def _check(self, offset, size, what):
        if offset + size > self._size:
            raise ReportError(f"{self._path} is damaged: {what} lies outside the file")

    def _read(self, layout, offset):
        self._check(offset, struct.calcsize(layout), "a record")
        return struct.unpack_from(layout, self._data, offset)

    def _stream(self, kind, minimum):
        """(offset, size) of the stream, None when the dump has none."""
        stream = self._streams.get(kind)
        if stream is not None and stream[1] < minimum:
            raise ReportError(f"{self._path} is damaged: stream of type {kind} is too short")
        return stream

    def _string(self, offset):
        (length,) = self._read("<I", offset)
        if length > MAX_NAME_BYTES:
            raise ReportError(f"{self._path} is damaged: a name of {length} bytes")
        self._check(offset + 4, length, "a name")
        return self._data[offset + 4 : offset + 4 + length].decode("utf-16-le", "replace")

    def _read_system(self):
        stream = self._stream(SYSTEM_INFO, 56)
        if stream is None:
            return
        offset = stream[0]
        architecture = self._read("<H", offset)[0]
        major, minor, build, platform, description = self._read("<IIIII", offset + 8)
        self.windows = platform == PLATFORM_WINDOWS
        cpu = ARCHITECTURES.get(architecture, f"architecture {architecture}")
        text = self._string(description) if description else ""
        if platform == PLATFORM_LINUX:
            # The Linux build keeps the whole uname description there.
            self.system = f"Linux, {cpu}" + (f" ({text})" if text else "")
        elif self.windows:
            self.system = f"Windows {major}.{minor}.{build}, {cpu}" + (f" ({text})" if text else "")
        else:
            self.system = f"platform {platform:#x}, {cpu}"

    def _read_process_id(self):
        stream = self._stream(MISC_INFO, 0)
        if stream is None or stream[1] < 12:
            return None
        flags, process_id = self._read("<II", stream[0] + 4)
        return process_id if flags & 1 else None

    def _read_exception(self):
        """(thread id, code, address, parameters), None without an exception stream."""
        stream = self._stream(EXCEPTION, 168)
        if stream is None:
            return None
        offset = stream[0]
        thread_id = self._read("<I", offset)[0]
        code, _flags, _record, address, count = self._read("<IIQQI", offset + 8)
        parameters = self._read("<15Q", offset + 8 + 32)[: min(count, 15)]
        return thread_id, code, address, parameters

    def _read_modules(self):
        stream = self._stream(MODULE_LIST, 4)
        if stream is None:
            return []
        offset, size = stream
        (count,) = self._read("<I", offset)
        if 4 + count * MODULE_RECORD_SIZE > size:
            raise ReportError(f"{self._path} is damaged: the module list is cut short")
        modules = []
        for index in range(count):
            record = offset + 4 + index * MODULE_RECORD_SIZE
            base, image_size, _checksum, time_stamp, name = self._read("<QIIII", record)
            signature, _struct_version, version_high, version_low = self._read("<IIII", record + 24)
            version = None
            if signature == FIXED_FILE_INFO_SIGNATURE and (version_high or version_low):
                version = (f"{version_high >> 16}.{version_high & 0xFFFF}."
                           f"{version_low >> 16}.{version_low & 0xFFFF}")
            modules.append(Module(base, image_size, self._string(name), version, time_stamp))
        return modules


def module_file_name(path):
    """The file name of a module path of either system."""
    return path.replace("\\", "/").rsplit("/", 1)[-1]


def import_lldb():
    """lldb's Python module: where Python finds it, else beside the lldb program on PATH."""
    try:
        import lldb

        if hasattr(lldb, "SBDebugger"):
            return lldb
    except ImportError:
        pass
    # An empty namespace package (Debian's python3-lldb without its module) is not lldb.
    sys.modules.pop("lldb", None)
    program = shutil.which("lldb")
    if program is None:
        raise ReportError("lldb is not installed (Debian: apt-get install lldb python3-lldb)")
    candidates = []
    try:
        answer = subprocess.run([program, "-P"], capture_output=True, text=True, timeout=60)
        candidates.append(answer.stdout.strip())
    except (OSError, subprocess.SubprocessError):
        pass
    # lldb -P names a directory that does not exist in some packagings (Debian 12's lldb-14):
    # the module also lies beside the real program, under lib/python3.X.
    root = os.path.dirname(os.path.dirname(os.path.realpath(program)))
    python = f"python{sys.version_info.major}.{sys.version_info.minor}"
    for packages in ("dist-packages", "site-packages"):
        candidates.append(os.path.join(root, "lib", python, packages))
    # In that packaging the module's link to its library is broken too; a second copy under
    # lib/python3 links the right one, and the module takes a top-level _lldb first.
    libraries = [os.path.dirname(library)
                 for library in glob.glob(os.path.join(root, "lib", "python3*", "*", "lldb",
                                                       "_lldb*.so"))
                 if os.path.exists(library)]
    sys.path.extend(libraries)
    failure = None
    for directory in candidates:
        if not os.path.isfile(os.path.join(directory, "lldb", "__init__.py")):
            continue
        sys.path.insert(0, directory)
        try:
            import lldb

            return lldb
        except ImportError as error:
            failure = error
            sys.modules.pop("lldb", None)
    detail = f": {failure}" if failure else ""
    raise ReportError(f"lldb's Python module cannot be loaded by {python} ({sys.executable})"
                      f"{detail}; it is built for the system's python3 (Debian: apt-get install "
                      f"python3-lldb)")


def search_directories(dump, directory):
    """The directories lldb looks for modules in: every directory below the one given that
    holds a file named as a module of the dump, and for a dump written under Wine the
    modules' own directories on drive Z: (the root)."""
    names = {module_file_name(module.name) for module in dump.modules}
    found = []
    if directory is not None:
        for current, subdirectories, files in os.walk(directory):
            # CMake's own files hold objects, not modules.
            subdirectories[:] = [name for name in subdirectories if name != "CMakeFiles"]
            if names.intersection(files):
                found.append(current)
    if dump.windows:
        for module in dump.modules:
            if module.name[:3].upper() == "Z:\\":
                local = os.path.dirname(module.name[2:].replace("\\", "/")) or "/"
                if os.path.isdir(local) and local not in found:
                    found.append(local)
    return found


@contextlib.contextmanager
def lldb_complaints_silenced():
    """lldb writes what it cannot read in debug information straight to standard error, one
    line per entry (lldb 14 on the DWARF 5 of mingw's PE files: hundreds), which would bury
    the report; what matters comes back through its interface."""
    sys.stdout.flush()
    saved = os.dup(2)
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 2)
    os.close(null)
    try:
        yield
    finally:
        sys.stdout.flush()
        os.dup2(saved, 2)
        os.close(saved)


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Report:
    """The dump opened by lldb and printed."""

    def __init__(self, lldb, dump, path, directories):
        self.lldb = lldb
        self.dump = dump
        self.debugger = lldb.SBDebugger.Create(False)
        self.debugger.SetAsync(False)
        interpreter = self.debugger.GetCommandInterpreter()
        for directory in directories:
            for setting in ("target.exec-search-paths", "target.debug-file-search-paths"):
                result = lldb.SBCommandReturnObject()
                interpreter.HandleCommand(f"settings append {setting} {quoted(directory)}",
                                          result)
                if not result.Succeeded():
                    raise ReportError(f"lldb refused the search path {directory}: "
                                      f"{result.GetError().strip()}")
        self.target = self.debugger.CreateTarget("")
        error = lldb.SBError()
        self.process = self.target.LoadCore(path, error)
        if not error.Success() or not self.process.IsValid():
            raise ReportError(f"lldb cannot open {path}: {error.GetCString() or 'unknown error'}")

    def thread_name(self, thread_id):
        return f"{thread_id:#x}" if self.dump.windows else str(thread_id)

    def module_name(self, module):
        # The path the dump names (on the crashed machine), else the file lldb read.
        named = module.GetPlatformFileSpec()
        path = named if named.IsValid() else module.GetFileSpec()
        return module_file_name(path.fullpath or "") or "?"

    def where(self, address):
        """module+offset and the function at a load address."""
        text = "outside every module"
        for module in self.dump.modules:
            if module.base <= address < module.base + module.size:
                text = f"{module_file_name(module.name)}+{address - module.base:#x}"
        function = self.function_name(self.target.ResolveLoadAddress(address).GetSymbolContext(
            self.lldb.eSymbolContextFunction | self.lldb.eSymbolContextSymbol))
        return f"{text} in {function}" if function else text

    @staticmethod
    def function_name(context):
        if context.GetFunction().IsValid():
            return context.GetFunction().GetDisplayName() or context.GetFunction().GetName()
        if context.GetSymbol().IsValid():
            return context.GetSymbol().GetDisplayName() or context.GetSymbol().GetName()
        return None

    def frame_line(self, frame):
        module = frame.GetModule()
        name = self.module_name(module) if module.IsValid() else "?"
        function = frame.GetDisplayFunctionName() or frame.GetFunctionName() or "??"
        line = f"#{frame.GetFrameID():<3} {frame.GetPC():#018x}  {name}  {function}"
        entry = frame.GetLineEntry()
        if entry.IsValid() and entry.GetLine() > 0:
            # lldb 14 reads no file names from the DWARF 5 line tables of PE files.
            source = entry.GetFileSpec().fullpath or entry.GetFileSpec().GetFilename() or "?"
            line += f"  {source}:{entry.GetLine()}"
        return line

    def short_frame(self, frame):
        module = frame.GetModule()
        name = self.module_name(module) if module.IsValid() else "?"
        function = frame.GetDisplayFunctionName() or frame.GetFunctionName()
        return f"{name}!{function}" if function else f"{name}@{frame.GetPC():#x}"

    def faulting_thread(self):
        threads = list(self.process)
        if self.dump.exception is not None:
            for thread in threads:
                if thread.GetThreadID() == self.dump.exception[0]:
                    return thread
        stopped = [thread for thread in threads
                   if thread.GetStopReason() not in (self.lldb.eStopReasonNone,
                                                     self.lldb.eStopReasonInvalid)]
        return (stopped or threads or [None])[0]

    def print_exception(self, out):
        exception = self.dump.exception
        if exception is None:
            out.write("Exception: none recorded\n")
            return
        thread_id, code, address, parameters = exception
        if self.dump.windows:
            name = WINDOWS_EXCEPTIONS.get(code, "unknown exception")
            out.write(f"Exception: {code:#010x} {name}")
        else:
            out.write(f"Exception: signal {code} {LINUX_SIGNALS.get(code, 'unknown signal')}")
        out.write(f" at {address:#018x} ({self.where(address)}), "
                  f"thread {self.thread_name(thread_id)}\n")
        access_violation = code == 0xC0000005 if self.dump.windows else code in (7, 11)
        if access_violation and len(parameters) >= 2:
            kind = ACCESS_KINDS.get(parameters[0], "touching") if self.dump.windows else "touching"
            out.write(f"  {kind} address {parameters[1]:#018x}\n")

    def print_threads(self, out):
        faulting = self.faulting_thread()
        if faulting is None:
            out.write("\nThreads: none in the dump\n")
            return
        out.write(f"\nFaulting thread {self.thread_name(faulting.GetThreadID())}:\n")
        frames = list(faulting)
        for frame in frames[:MAX_FRAMES]:
            out.write(f"  {self.frame_line(frame)}\n")
        if len(frames) > MAX_FRAMES:
            out.write(f"  ... {len(frames) - MAX_FRAMES} more frames\n")
        others = [thread for thread in self.process if thread.GetThreadID() !=
                  faulting.GetThreadID()]
        out.write(f"\nOther threads ({len(others)}):\n" if others else "\nOther threads: none\n")
        for thread in others:
            frames = [self.short_frame(frame) for frame in list(thread)[:SHORT_FRAMES]]
            more = " <- ..." if thread.GetNumFrames() > SHORT_FRAMES else ""
            out.write(f"  {self.thread_name(thread.GetThreadID())}: "
                      f"{' <- '.join(frames) or 'no frames'}{more}\n")

    def print_modules(self, out):
        loaded = {}
        for module in self.target.module_iter():
            base = module.GetObjectFileHeaderAddress().GetLoadAddress(self.target)
            loaded[base] = module
        out.write(f"\nModules ({len(self.dump.modules)}):\n")
        for entry in self.dump.modules:
            details = []
            if entry.version:
                details.append(f"version {entry.version}")
            if entry.time_stamp:
                built = datetime.datetime.fromtimestamp(entry.time_stamp, datetime.timezone.utc)
                details.append(f"linked {built:%Y-%m-%d %H:%M:%S} UTC")
            module = loaded.get(entry.base)
            file = module.GetFileSpec().fullpath if module is not None else None
            if file and os.path.isfile(file):
                if module.GetUUIDString():
                    details.append(f"build id {module.GetUUIDString()}")
                details.append("debug information" if module.GetNumCompileUnits() > 0
                               else "symbols" if module.GetNumSymbols() > 0 else "no symbols")
                if file != entry.name:
                    details[-1] += f" from {file}"
            else:
                details.append("file not found")
            out.write(f"  {entry.base:#018x}  {entry.name}  {', '.join(details)}\n")

    def print(self, path, out):
        written = datetime.datetime.fromtimestamp(self.dump.time_stamp, datetime.timezone.utc)
        process = f", process {self.dump.process_id}" if self.dump.process_id is not None else ""
        out.write(f"{path}: written {written:%Y-%m-%d %H:%M:%S} UTC on {self.dump.system}"
                  f"{process}\n")
        self.print_exception(out)
        self.print_threads(out)
        self.print_modules(out)


def main(arguments):
    if arguments[:1] in (["--help"], ["-h"]):
        sys.stdout.write(__doc__)
        return 0
    if not 1 <= len(arguments) <= 2 or arguments[0].startswith("-"):
        sys.stderr.write("usage: velmora-dumpinfo <Report.dmp> [<install or build directory>]\n")
        return 2
    path = arguments[0]
    directory = arguments[1] if len(arguments) == 2 else None
    if directory is not None and not os.path.isdir(directory):
        sys.stderr.write(f"velmora-dumpinfo: {directory} is not a directory\n")
        return 2
    try:
        dump = Minidump(path)
        lldb = import_lldb()
        with lldb_complaints_silenced():
            report = Report(lldb, dump, path, search_directories(dump, directory))
            report.print(path, sys.stdout)
    except ReportError as error:
        sys.stdout.flush()
        sys.stderr.write(f"velmora-dumpinfo: {error}\n")
        return error.exit_code
    except BrokenPipeError:
        # The reader (head, less) has gone: nothing more to say.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 0
    return 0


if __name__ == "__main__":
    # Module paths and source files may hold any character, whatever the terminal's locale.
    sys.stdout.reconfigure(encoding="utf-8", errors="replace")
    sys.stderr.reconfigure(encoding="utf-8", errors="replace")
    sys.exit(main(sys.argv[1:]))
