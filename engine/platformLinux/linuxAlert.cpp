#include <cstdio>

#include "platform/platformAlert.h"

// Headless form: the windowing layer adds message boxes when a display exists.
namespace
{
void printAlert(const char* title, const char* message)
{
   std::fprintf(stderr, "%s: %s\n", title ? title : "", message ? message : "");
   std::fflush(stderr);
}
}

void Platform::alertOK(const char* title, const char* message)
{
   printAlert(title, message);
}

bool Platform::alertOKCancel(const char* title, const char* message)
{
   printAlert(title, message);
   return false;
}

bool Platform::alertRetry(const char* title, const char* message)
{
   printAlert(title, message);
   return false;
}

bool Platform::alertYesNo(const char* title, const char* message)
{
   printAlert(title, message);
   return false;
}
