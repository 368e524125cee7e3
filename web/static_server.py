#!/usr/bin/env python3
"""Serves a folder of static files on 127.0.0.1 the way a production web
server does: HTTP/1.1 with persistent connections, each connection on a
thread of its own, every response sent as soon as it is written,
compressed, and with the headers by which a browser asks again whether
its copy is current.

python3 -m http.server speaks HTTP/1.0 and closes the connection after
each response, so a browser opens a new connection for every file of a
page; and with persistent connections the default socket options would
hold a response's body back until the client acknowledged its headers
(Nagle's algorithm against delayed acknowledgements, about 40 ms).

Compression: where the build wrote FILE.br or FILE.gz beside FILE and the
browser accepts that encoding, the copy is sent (brotli first), as
nginx's gzip_static does. Caching: "no-cache" with an ETag, so the browser
asks again each time and a 304 answers when nothing changed. The site's
files keep their names from version to version, and its service worker
keeps them itself; a lifetime in the browser's cache would only hand the
worker an old copy when it fetches a new version.

    static_server.py DIRECTORY [PORT]     PORT 0 (the default) picks a free one

Prints "Serving HTTP on 127.0.0.1 port N ..." once it listens; where it
cannot (the port taken, say), one line on stderr, and exits with status 1.
"""
import email.utils
import functools
import http.server
import os
import sys

ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The content codings an Accept-Encoding header allows."""
    codings = set()
    for item in header.split(","):
        name, _, params = item.strip().partition(";")
        quality = params.strip()
        try:
            if quality.startswith("q=") and float(quality[2:]) == 0:
                continue
        except ValueError:
            continue
        codings.add(name.strip().lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".mjs": "text/javascript", ".webmanifest": "application/manifest+json"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()  # 404
        send, encoding = path, None
        allowed = accepted(self.headers.get("Accept-Encoding", ""))
        for name, suffix in ENCODINGS:
            if name in allowed and os.path.isfile(path + suffix):
                send, encoding = path + suffix, name
                break
        file = open(send, "rb")
        try:
            stat = os.fstat(file.fileno())
            modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
            tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
            if self.headers.get("If-None-Match") == tag:
                file.close()
                self.send_response(304)
                self.send_cache_headers(tag, modified)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(stat.st_size))
            self.send_cache_headers(tag, modified)
            self.end_headers()
            return file
        except BaseException:
            file.close()
            raise

    def send_cache_headers(self, tag, modified):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    directory = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                                 functools.partial(Handler, directory=directory))
    except OSError as error:
        sys.exit(f"static_server.py: cannot listen on 127.0.0.1 port {port}: {error.strerror}")
    print(f"Serving HTTP on 127.0.0.1 port {server.server_address[1]} "
          f"(http://127.0.0.1:{server.server_address[1]}/) ...", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
