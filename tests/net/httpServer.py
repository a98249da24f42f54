#!/usr/bin/env python3
"""tests/net/httpServer.py QUESSA TEST: HTTP fetches against a real server.
Starts a small HTTP/1.1 server on the loopback interface (keep-alive, as
Python's server is for HTTP/1.1 unless the client asks it to close), then
runs the engine on TEST with the server's port as its third argument, and
prints the engine's output followed by the requests the server read.

Pages:
  /keepAlive  a body of declared length whose last line has no line end;
              the connection stays open unless the request asks to close
  /noSpace    "Transfer-Encoding:chunked" written without a blank, a line
              spanning two chunks
  /overLong   declares a short body and then sends a megabyte more
  /echo       the request's Host and Connection headers, as the body
  /longLine   a body of declared length whose middle line is 70,000 bytes
  /endless    a body without length or line end, 20 MB of it unless the
              client closes first
  /chunkedOpen, /shortOpen
              a chunked body with a trailer, and an 18-byte body of declared
              length: the connection stays open even though the request asks
              to close, as some servers keep it
  /interim    a 100 Continue and a 103 Early Hints head before the final
              answer, a body of declared length on a connection kept open
  /gzip, /gzipChunked, /deflate
              CODED_BODY sent compressed though the request never asked for
              it: gzip of declared length, gzip in 100-byte chunks, zlib's
              deflate of declared length; the connection stays open
  /brotli, /badGzip
              a body in a coding the engine does not read, and a body that
              claims gzip but is plain text
  /twoMembers, /twoMembersChunked
              two gzip members one after the other ("first", "second"), of
              declared length and in 5-byte chunks
  /transferGzip, /transferDeflate, /transferBrotli
              CODED_BODY in a transfer coding: gzip then chunked, deflate read
              to the close, and a coding the engine does not read
  /newlines, /newlinesChunked, /newlinesDeflate
              NEWLINE_COUNT empty lines, a few kilobytes on the wire: gzip of
              declared length, gzip in 100-byte chunks, deflate to the close
  /numbered   NUMBERED_COUNT lines "0" to "NUMBERED_COUNT - 1", gzip of
              declared length, far more than one read of compressed bytes
  /cutLength, /cutChunked, /cutReset, /cutGzip, /cutGzipLength, /cutHead,
  /noAnswer   answers that end early: CUT_BODY of a declared 1000 bytes, a
              chunked body without its last chunk, CUT_BODY of 1000 bytes and
              a reset, gzip of CUT_BODY without its last 8 bytes (to the close
              and of declared length), a head cut inside a header, and a
              close before any answer
  /manyLines, /longHead, /interims, /longTrailer, /bigHead
              heads past the engine's bounds: 10,000 "Content-Encoding:
              identity" lines, one 100,000-byte header, 10,000 interim heads,
              a trailer of 10,000 lines; and a big head within them (100
              headers of 500 bytes)
  /empty      a whole answer of declared length 0, on a connection kept open
  /noContent, /notModified
              heads that end their answers, on a connection kept open: a 204,
              and a 304 with a Content-Length of 1000
  /unreserved/...
              the request target as it arrived, as the body
  /chunkNegative, /chunkNoDigits
              a chunk, then a size line without a hex digit ("-5", "zz"), then
              more data and the last chunk
POST pages:
  /slowPost   reads the body at 3 MB/s and answers whether it is the
              POST_LINES lines of POST_FILL that bigPost.cs sends, whole
"""
import http.server
import os
import socket
import struct
import subprocess
import sys
import threading
import time
import zlib

KEEP_ALIVE_BODY = b"first line\nlast line without end"
SHORT_BODY = b"Hello from Python!"
DECLARED_BODY = b"12345\nabc"
LONG_LINE = b"0123456789" * 7000
CODED_BODY = b"short\n" + LONG_LINE + b"\r\nend, unended"
NEWLINE_COUNT = 500000
NUMBERED_COUNT = 100000
CUT_BODY = b"scores\nalice 12\nbob 7\ncarol 1234\n"
POST_LINES = 6000
POST_FILL = b"=" * 993


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    requests = []

    def log_message(self, format, *args):
        pass

    def raw(self, text):
        self.wfile.write(text.encode("latin-1"))

    def declared(self, body, *headers):
        """An answer of declared length, with more headers as (name, value)."""
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def coded(self, coding, body):
        """An answer of declared length in a content coding, on a connection
        kept open."""
        self.declared(body, ("Content-Encoding", coding))
        self.close_connection = False

    def chunked(self, head, pieces, trailer=""):
        """A chunked answer: the status line and headers as given, one chunk
        per piece, then the last chunk and the trailer fields."""
        self.raw(head)
        for piece in pieces:
            self.raw("%x\r\n" % len(piece))
            self.wfile.write(piece + b"\r\n")
        self.raw("0\r\n" + trailer + "\r\n")

    def cut(self, head, body):
        """The start of an answer, then the end of the stream."""
        self.raw(head)
        self.wfile.write(body)
        self.close_connection = True

    def do_GET(self):
        Handler.requests.append(self.requestline + " | " + " | ".join(
            "%s: %s" % (k, v) for k, v in self.headers.items()))
        if self.path == "/keepAlive":
            self.declared(KEEP_ALIVE_BODY)
        elif self.path == "/noSpace":
            # Written by hand: send_header always puts a blank after the colon.
            self.chunked("HTTP/1.1 200 OK\r\nTransfer-Encoding:chunked\r\n\r\n", (b"one\ntwo sp", b"ans\nthree"))
        elif self.path == "/overLong":
            self.declared(DECLARED_BODY, ("Connection", "close"))
            self.wfile.write(b"\nnot part of the body\n" * 50000)
            self.close_connection = True
        elif self.path == "/chunkedOpen":
            self.chunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", (b"one chunk\nlast li", b"ne, unended"),
                         "X-Checked: yes\r\n")
            self.close_connection = False
        elif self.path == "/shortOpen":
            self.declared(SHORT_BODY)
            self.close_connection = False
        elif self.path == "/longLine":
            self.declared(b"short\n" + LONG_LINE + b"\r\nend\n")
        elif self.path == "/endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                for _ in range(20 * 16):
                    self.wfile.write(b"y" * 65536)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        elif self.path == "/interim":
            self.raw("HTTP/1.1 100 Continue\r\n\r\n"
                     "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n")
            self.wfile.flush()
            self.declared(b"after the hints\nlast line")
            self.close_connection = False
        elif self.path == "/gzip":
            self.coded("gzip", gzipped(CODED_BODY))
        elif self.path == "/gzipChunked":
            body = gzipped(CODED_BODY)
            self.chunked("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
                         [body[i:i + 100] for i in range(0, len(body), 100)])
            self.close_connection = False
        elif self.path == "/deflate":
            self.coded("deflate", zlib.compress(CODED_BODY))
        elif self.path == "/brotli":
            self.coded("br", b"\x1b\x0b\x00\xf8\xa5\x40\xc2\xa2")
        elif self.path == "/badGzip":
            self.coded("gzip", b"plain text, not gzip\n")
        elif self.path == "/twoMembers":
            self.coded("gzip", gzipped(b"first\n") + gzipped(b"second\n"))
        elif self.path == "/twoMembersChunked":
            body = gzipped(b"first\n") + gzipped(b"second\n")
            self.chunked("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
                         [body[i:i + 5] for i in range(0, len(body), 5)])
        elif self.path == "/transferGzip":
            body = gzipped(CODED_BODY)
            self.chunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
                         [body[i:i + 100] for i in range(0, len(body), 100)])
            self.close_connection = False
        elif self.path == "/transferDeflate":
            self.raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: deflate\r\nConnection: close\r\n\r\n")
            self.wfile.write(zlib.compress(CODED_BODY))
            self.close_connection = True
        elif self.path == "/transferBrotli":
            self.chunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: br, chunked\r\n\r\n", [b"\x1b\x0b\x00\xf8\xa5\x40\xc2\xa2"])
            self.close_connection = False
        elif self.path == "/newlines":
            self.coded("gzip", gzipped(b"\n" * NEWLINE_COUNT))
        elif self.path == "/newlinesChunked":
            body = gzipped(b"\n" * NEWLINE_COUNT)
            self.chunked("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
                         [body[i:i + 100] for i in range(0, len(body), 100)])
            self.close_connection = False
        elif self.path == "/newlinesDeflate":
            self.raw("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nConnection: close\r\n\r\n")
            self.wfile.write(zlib.compress(b"\n" * NEWLINE_COUNT))
            self.close_connection = True
        elif self.path == "/numbered":
            self.coded("gzip", gzipped("".join("%d\n" % i for i in range(NUMBERED_COUNT)).encode()))
        elif self.path == "/cutLength":
            self.cut("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", CUT_BODY)
        elif self.path == "/cutChunked":
            self.cut("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", b"%x\r\n%s\r\n" % (len(CUT_BODY), CUT_BODY))
        elif self.path == "/cutReset":
            self.raw("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n")
            self.wfile.write(CUT_BODY)
            self.wfile.flush()
            # No linger: closing sends a reset, not the end of the stream.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            self.close_connection = True
        elif self.path == "/cutGzip":
            self.cut("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n", gzipped(CUT_BODY)[:-8])
        elif self.path == "/cutGzipLength":
            body = gzipped(CUT_BODY)[:-8]
            self.coded("gzip", body)
        elif self.path == "/cutHead":
            self.cut("HTTP/1.1 200 OK\r\nContent-Len", b"")
        elif self.path == "/noAnswer":
            self.close_connection = True
        elif self.path == "/manyLines":
            self.raw("HTTP/1.1 200 OK\r\n" + "Content-Encoding: identity\r\n" * 10000 + "Content-Length: 5\r\n\r\nbody\n")
            self.close_connection = False
        elif self.path == "/longHead":
            self.raw("HTTP/1.1 200 OK\r\nX-Big: " + "x" * 100000 + "\r\nContent-Length: 5\r\n\r\nbody\n")
            self.close_connection = False
        elif self.path == "/interims":
            self.raw("HTTP/1.1 100 Continue\r\n\r\n" * 10000 + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nbody\n")
            self.close_connection = False
        elif self.path == "/longTrailer":
            self.chunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", [b"body\n"], "X-Note: more\r\n" * 10000)
            self.close_connection = False
        elif self.path == "/empty":
            self.declared(b"")
            self.close_connection = False
        elif self.path == "/bigHead":
            self.declared(b"body\n", *[("X-Field-%d" % i, "y" * 500) for i in range(100)])
            self.close_connection = False
        elif self.path in ("/chunkNegative", "/chunkNoDigits"):
            size = "-5" if self.path == "/chunkNegative" else "zz"
            self.cut("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                     b"%x\r\n%s\r\n%s\r\nhidden\r\n0\r\n\r\n" % (len(CUT_BODY), CUT_BODY, size.encode()))
        elif self.path in ("/noContent", "/notModified"):
            # Heads alone, on a connection kept open: a 304 names the length
            # of the page it stands for, and no body follows either.
            self.send_response(204 if self.path == "/noContent" else 304)
            if self.path == "/notModified":
                self.send_header("Content-Length", "1000")
                self.send_header("ETag", '"v1"')
            self.end_headers()
            self.close_connection = False
        elif self.path.startswith("/unreserved/"):
            self.declared(self.path.encode())
        elif self.path == "/echo":
            self.declared(("host=%s\nconnection=%s\n" % (self.headers.get("Host"), self.headers.get("Connection"))).encode())
        else:
            self.send_error(404)


    def do_POST(self):
        Handler.requests.append(self.requestline + " | Content-Length: %s" % self.headers.get("Content-Length"))
        if self.path != "/slowPost":
            self.send_error(404)
            return
        # Read slowly through a small window, so the sender must wait for
        # room again and again; a sender that stops short is waited for a
        # few seconds only.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
        self.connection.settimeout(5)
        wanted = int(self.headers.get("Content-Length", "0"))
        body = bytearray()
        rate = 3_000_000
        start = time.monotonic()
        try:
            while len(body) < wanted:
                chunk = self.rfile.read1(min(65536, wanted - len(body)))
                if not chunk:
                    break
                body += chunk
                ahead = start + len(body) / rate - time.monotonic()
                if ahead > 0:
                    time.sleep(ahead)
        except socket.timeout:
            pass
        expected = b"".join(b"%d%s\n" % (100000 + i, POST_FILL) for i in range(POST_LINES))
        verdict = "whole" if body == expected else "not as sent"
        self.declared(("got %d of %d bytes, %s\n" % (len(body), len(expected), verdict)).encode())


def gzipped(data):
    """gzip's framing around deflate, as a web server writes it."""
    packer = zlib.compressobj(9, zlib.DEFLATED, 16 + zlib.MAX_WBITS)
    return packer.compress(data) + packer.flush()


def main():
    quessa, test = sys.argv[1:3]
    checked = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "runChecked.sh")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        run = subprocess.run([checked, quessa, "main.cs", test, str(server.server_address[1])],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        output = run.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as e:
        output = (e.stdout or b"").decode("utf-8", "replace") + "\nFAIL: the engine did not end\n"
    finally:
        server.shutdown()
    print(output)
    print("--- requests the server read")
    for request in Handler.requests:
        print(request)


if __name__ == "__main__":
    main()
