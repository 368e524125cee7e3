#!/usr/bin/env python3
"""Serves a folder of static files on 127.0.0.1 the way a production web
server does: HTTP/1.1 with persistent connections, each connection on a
thread of its own, and every response sent as soon as it is written.

python3 -m http.server speaks HTTP/1.0 and closes the connection after
each response, so a browser opens a new connection for every file of a
page; and with persistent connections the default socket options would
hold a response's body back until the client acknowledged its headers
(Nagle's algorithm against delayed acknowledgements, about 40 ms).

    static_server.py DIRECTORY [PORT]     PORT 0 (the default) picks a free one

Prints "Serving HTTP on 127.0.0.1 port N ..." once it listens; where it
cannot (the port taken, say), one line on stderr, and exits with status 1.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True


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


main()
