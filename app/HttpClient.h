#pragma once
// A small blocking HTTP/1.1 client over plain TCP (IPv4, the first address of
// the host): no TLS, no redirects, no chunked bodies. Its only user is the
// update check, which runs it on a thread of its own.
//
// Module state (the server of the last parsed URL, its port, the time-out) is
// unprotected: one thread at a time.
//
// Results: 0 or more is the server's status code (200 from HttpGet also means
// the body arrived whole); negative values are the errors below.

#include <cstddef>

namespace HttpError {
inline constexpr int NoHost = -1;           // the server name does not resolve
inline constexpr int NoSocket = -2;         // no socket could be created
inline constexpr int ConnectFailed = -3;    // the connection failed or timed out
inline constexpr int HeadNotSent = -4;      // the request head was not sent whole (or does not fit)
inline constexpr int BodyNotSent = -5;      // the request body was not sent whole
inline constexpr int LineNotRead = -6;      // the status line or a header line was not read
inline constexpr int BadStatusLine = -7;    // not "HTTP/1.x" and a status number
inline constexpr int NoBodyPlace = -8;      // HttpGet received no place for the body
inline constexpr int NoContentLength = -9;  // no positive content-length
inline constexpr int BodyRefused = -10;     // the body is larger than allowed, or no memory
inline constexpr int ShortBody = -11;       // the connection ended before content-length bytes
inline constexpr int NotHttpUrl = -12;      // the URL does not start with "http://"
inline constexpr int BadPort = -13;         // the URL's port is not a number from 1 to 65535
}  // namespace HttpError

// A header line is read into a buffer of this size (511 characters and a NUL).
inline constexpr size_t kHttpLineCapacity = 512;
// The largest body HttpGet accepts unless told otherwise: the version resource
// is a few bytes, so anything bigger is refused before memory is taken for it.
inline constexpr int kHttpMaxBodyLength = 4096;
// Connect, send and receive time-out of every socket operation.
inline constexpr int kHttpDefaultTimeoutMs = 10000;

// Splits url (writable: it is cut after the host) into the module's server
// name and port and a new heap copy of the path without its leading '/'
// (empty when the URL has none). *path must be null or a string an earlier
// call returned: it is freed first. The caller frees the new path with free().
// 0, HttpError::NotHttpUrl or HttpError::BadPort (HttpError::BodyRefused when
// there is no memory for the copies).
int HttpParseUrl(char* url, char** path);

// Connects to the current server, sends "METHOD /path HTTP/1.1" with the Host
// and User-Agent lines, extraHeaders (lines ending in CR LF, may be empty) and
// the body, then reads the status line. With keepOpen, a status that was read
// is returned with the socket still open in *socketOut: the caller reads the
// rest and closes it. Otherwise the socket is closed (*socketOut is -1).
int HttpQuery(const char* method, const char* path, const char* extraHeaders, bool keepOpen, const void* body,
              int bodyLength, int* socketOut);

// Reads one line into line (kHttpLineCapacity bytes), dropping CR and the LF.
// The rest of a line longer than the buffer is read and discarded, so it is
// never taken for the next line; *cut (when given) tells whether that
// happened. Returns the number of bytes read, CR and LF included; when the
// connection ends, a read fails or times out, or a line runs on without end,
// that number negated (0 when nothing was read).
int HttpReadLine(int socket, char* line, bool* cut = nullptr);

// GET path. On 200 *body is a heap block of *length bytes (the caller frees it
// with free()); on any other result *body is null. The content-type value's
// first word goes into contentType, cut to contentTypeCapacity - 1 characters
// (no copy when contentType is null or the capacity 0). A content-length
// above maxLength is refused with HttpError::BodyRefused before the body is read.
int HttpGet(const char* path, void** body, int* length, char* contentType, size_t contentTypeCapacity,
            int maxLength = kHttpMaxBodyLength);
// HEAD path: 200 with *length (-1 without a content-length) and the content type.
int HttpHead(const char* path, int* length, char* contentType, size_t contentTypeCapacity);
// PUT length bytes of body, with an optional content type and the overwrite header.
int HttpPut(const char* path, const void* body, int length, bool overwrite, const char* contentType);
// DELETE path.
int HttpDelete(const char* path);
// Forgets the server name (requests go to the built-in default server again); returns 0.
int HttpFreeServer();

// The server that requests go to (the built-in default server when no URL was
// parsed) and its port.
const char* HttpServerName();
int HttpServerPort();

// The time-out of connecting, sending and each receive, in milliseconds (at least 1).
void HttpSetTimeout(int milliseconds);
int HttpTimeout();
