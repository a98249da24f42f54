#include "platformLinux/linuxRedBook.h"

#include "platform/platformRedBook.h"

void LinuxRedBook::enumerate()
{
   // Audio CDs are not played on this platform: there is no drive to install.
}
