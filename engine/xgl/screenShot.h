#pragma once
// Screen shots: the front buffer at the current video mode, read back and
// written to a file.

/// Writes the picture as JPEG when `format` is exactly "JPEG", else as PNG.
/// A file that cannot be opened prints an error and writes nothing.
void xglScreenShot(const char* fileName, const char* format);
