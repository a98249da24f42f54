#pragma once
// Screen shots: the picture at the current video mode, read back and
// written to a file.

/// Reads the picture from the back buffer (a frame drawn and not yet shown)
/// when `backBuffer`, else from the front buffer, and writes it as JPEG when
/// `format` is exactly "JPEG", else as PNG. A file that cannot be opened
/// prints an error and writes nothing.
void xglScreenShot(const char* fileName, const char* format, bool backBuffer);
