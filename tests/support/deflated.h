#pragma once
// Deflates bytes with zlib for the tests that feed the engine compressed
// data: raw deflate (window bits -15, as in zip archives), zlib's framing
// (15) or gzip's (31).
#include <zlib.h>

#include <string>

inline std::string deflated(const std::string& data, int windowBits)
{
   z_stream z{};
   deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
   std::string out(deflateBound(&z, uLong(data.size())) + 32, '\0');
   z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
   z.avail_in = uInt(data.size());
   z.next_out = reinterpret_cast<Bytef*>(out.data());
   z.avail_out = uInt(out.size());
   deflate(&z, Z_FINISH);
   out.resize(z.total_out);
   deflateEnd(&z);
   return out;
}
