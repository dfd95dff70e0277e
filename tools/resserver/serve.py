#!/usr/bin/env python3
"""Resource server for the micro client: serves a directory over HTTP and writes the
index.txt of its Data tree, which the download component (IIPS/iips.dll) reads first.

index.txt is GBK text, one entry per line, the entry id being the zero-based line number:
"<path>\\t<size>" for a file and "<path>/" for a directory, paths relative to the served
directory with '/' separators. Only the Data tree is listed: the download component takes
nothing else. Names that GBK cannot write are left out with a warning.

Prints "serving http://<address>:<port>" once it listens (with --port 0 the system picks
the port), then serves until it is ended, the stop file (--stop-file) appears, or the program
that started it has gone.
"""

import argparse
import http.server
import os
import sys
import threading
import time
import urllib.parse


def data_directory(directory):
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        if name.lower() == "data" and os.path.isdir(path):
            return path
    return None


def index_lines(directory):
    data = data_directory(directory)
    if data is None:
        return []
    lines = []
    for root, dirs, files in os.walk(data):
        dirs.sort()
        relative = os.path.relpath(root, directory).replace(os.sep, "/")
        entries = [relative + "/"]
        entries += [
            "%s/%s\t%d" % (relative, name, os.path.getsize(os.path.join(root, name)))
            for name in sorted(files)
        ]
        for entry in entries:
            try:
                lines.append(entry.encode("gbk"))
            except UnicodeEncodeError:
                print("serve.py: left out of the index: %r" % entry, file=sys.stderr)
    return lines


def write_index(directory):
    with open(os.path.join(directory, "index.txt"), "wb") as index:
        index.write(b"".join(line + b"\n" for line in index_lines(directory)))


class ResourceHandler(http.server.SimpleHTTPRequestHandler):
    # Keep-alive, so that a client fetching many files keeps its connection; without Nagle's
    # algorithm, so that the body sent after the headers does not wait for a delayed ACK.
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True
    delay_seconds = 0.0
    verbose = False

    def translate_path(self, path):
        # The download component percent-encodes the GBK bytes of its entry names.
        path = path.split("?", 1)[0].split("#", 1)[0]
        raw = urllib.parse.unquote_to_bytes(path)
        try:
            text = raw.decode("gbk")
        except UnicodeDecodeError:
            text = raw.decode("utf-8", "replace")
        parts = [part for part in text.split("/") if part not in ("", ".", "..")]
        return os.path.join(self.directory, *parts)

    def do_GET(self):
        if self.delay_seconds > 0 and self.path.split("?", 1)[0] != "/index.txt":
            time.sleep(self.delay_seconds)
        super().do_GET()

    def log_message(self, format, *args):
        if self.verbose:
            super().log_message(format, *args)


def stop_when_asked(server, stop_file):
    """Ends the server once the stop file exists or the starting program has gone (this
    process was handed on to another parent)."""
    parent = os.getppid()
    while not (stop_file and os.path.exists(stop_file)) and os.getppid() == parent:
        time.sleep(0.1)
    server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=8080,
                        help="port to listen on; 0 lets the system choose (default 8080)")
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on (default 127.0.0.1, loopback only)")
    parser.add_argument("--directory", default=os.getcwd(),
                        help="directory to serve (default: the current one)")
    parser.add_argument("--no-index", action="store_true",
                        help="serve the directory as it is, without writing index.txt")
    parser.add_argument("--delay-ms", type=int, default=0,
                        help="wait this long before answering each request for a file "
                             "other than index.txt (a slow server)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("--stop-file",
                        help="end once this file exists (for a caller that cannot end the "
                             "server's process, such as a Windows program under Wine)")
    arguments = parser.parse_args()

    directory = os.path.abspath(arguments.directory)
    if not os.path.isdir(directory):
        parser.error("no such directory: %s" % directory)
    if not arguments.no_index:
        write_index(directory)

    class Handler(ResourceHandler):
        delay_seconds = arguments.delay_ms / 1000.0
        verbose = arguments.verbose

        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=directory, **kwargs)

    server = http.server.ThreadingHTTPServer((arguments.bind, arguments.port), Handler)
    print("serving http://%s:%d" % (arguments.bind, server.server_address[1]), flush=True)
    threading.Thread(target=stop_when_asked, args=(server, arguments.stop_file),
                     daemon=True).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
