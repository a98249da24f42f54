#pragma once
// Modal alerts. With no display (headless runs, CI) they print the title and
// text to standard error and return at once, so nothing ever blocks a test.
class PlatformAssert;

namespace Platform
{
void alertOK(const char* title, const char* message);
/// True when the user chose OK.
bool alertOKCancel(const char* title, const char* message);
/// True when the user chose Retry.
bool alertRetry(const char* title, const char* message);
/// True when the user chose Yes.
bool alertYesNo(const char* title, const char* message);
/// The handler of failed checks that reports them in an alert.
PlatformAssert* createAssertHandler();
}
