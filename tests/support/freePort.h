#pragma once
// A port nothing is bound to at the moment, on any interface, for a test's
// server: `type` is SOCK_STREAM (TCP) or SOCK_DGRAM (UDP).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/types.h"

inline U16 freePort(int type = SOCK_STREAM)
{
   const int probe = ::socket(AF_INET, type, 0);
   sockaddr_in address{};
   address.sin_family = AF_INET;
   ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   socklen_t length = sizeof(address);
   ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
   ::close(probe);
   return ntohs(address.sin_port);
}
