#pragma once
// A network address as it travels inside event records: 16 bytes.
#include "base/types.h"

struct NetAddress
{
   enum Type : S32
   {
      IPAddress = 0,
      IPXAddress = 1,
   };

   S32 type = IPAddress;
   /// IP: the four address bytes in written order (a.b.c.d); IPX: the network number.
   U8 netNum[4] = {};
   /// IPX node; ignored for IP.
   U8 nodeNum[6] = {};
   /// Host byte order.
   U16 port = 0;
};
static_assert(sizeof(NetAddress) == 16, "NetAddress is 16 bytes inside event records");
