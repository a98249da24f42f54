#pragma once
// Card profiles: script-registered settings per graphics driver, applied when
// the OpenGL device meets a driver it has not profiled yet.

/// Runs the profile scripts and applies the first profile matching the
/// driver's vendor and renderer strings (or the defaults).
void profileCard(const char* vendor, const char* renderer);

/// Reads a file whole (the path as given) and evaluates it; a file that
/// does not open is skipped silently.
void runScriptFile(const char* fileName);
